#include "core/settings/SettingsKeys.h"

#include <cstdio>
#include <stdexcept>

#include "core/session/Charset.h"
#include "core/session/FormEncoding.h"
#include "core/session/TextUtil.h"
#include "core/settings/SettingsFiles.h"

namespace vandri::settings_detail {
namespace {

// Reads a number of one or two digits at `pos`, moving past it.
std::optional<int> TimeField(std::string_view text, std::size_t& pos) {
  int value = 0;
  std::size_t digits = 0;
  while (pos < text.size() && digits < 2 && text[pos] >= '0' && text[pos] <= '9') {
    value = value * 10 + (text[pos++] - '0');
    ++digits;
  }
  return digits == 0 ? std::nullopt : std::optional<int>(value);
}

}  // namespace

std::optional<bool> ReadBool(std::string_view text) {
  if (text.empty()) return std::nullopt;
  switch (text[0]) {
    case 'T':
    case 't':
    case 'Y':
    case 'y':
      return true;
    case 'F':
    case 'f':
    case 'N':
    case 'n':
      return false;
    default:
      return std::nullopt;
  }
}

std::optional<std::int32_t> ReadInt(std::string_view text) {
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  return ParseWholeNumber<std::int32_t>(text);
}

std::string ReadPath(std::string_view text) {
  std::string bytes;
  try {
    bytes = FormDecode(text);
  } catch (const FormDecodeError& e) {
    throw std::runtime_error(std::string("CardMusic: ") + e.what());
  }
  // The files hold the path's GBK bytes. Earlier builds of this program wrote UTF-8 instead;
  // such a value is known only by bytes that GBK cannot decode, so GBK is tried first: a GBK
  // path can be valid UTF-8 by chance ("录" is C2 BC, which UTF-8 reads as "¼").
  try {
    return GbkToUtf8(bytes);
  } catch (const CharsetError&) {
    if (IsValidUtf8(bytes)) return bytes;
    throw std::runtime_error("CardMusic is neither GBK nor UTF-8 text");
  }
}

std::string WritePath(std::string_view path) {
  try {
    return FormEncode(Utf8ToGbk(path));
  } catch (const CharsetError&) {
    throw SettingsError("CardMusic \"" + std::string(path) +
                        "\" has characters that the settings file cannot hold (GBK)");
  }
}

TimeOfDay ReadTime(std::string_view text) {
  // Hours and minutes, seconds optional: "23:30:00", "7:05", as the long time format prints.
  std::size_t pos = 0;
  const auto hour = TimeField(text, pos);
  const auto minute = pos < text.size() && text[pos] == ':' ? TimeField(text, ++pos) : std::nullopt;
  std::optional<int> second = 0;
  if (pos < text.size() && text[pos] == ':') second = TimeField(text, ++pos);
  if (!hour || !minute || !second || pos != text.size() || *hour > 23 || *minute > 59 ||
      *second > 59) {
    throw std::runtime_error("CloseTime \"" + std::string(text) + "\" is not a time of day");
  }
  return TimeOfDay{*hour, *minute, *second};
}

std::string WriteTime(const TimeOfDay& time) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", time.hour, time.minute, time.second);
  return text;
}

std::string CutFriend(std::string_view text) {
  return CutToGbkBytes(text, kFriendFieldBytes);
}

pugi::xml_node FindChild(pugi::xml_node root, std::string_view name) {
  for (pugi::xml_node child : root.children()) {
    if (child.type() == pugi::node_element && EqualsIgnoreCase(child.name(), name)) return child;
  }
  return {};
}

std::string ElementText(pugi::xml_node element) {
  struct Collect : pugi::xml_tree_walker {
    std::string text;
    bool for_each(pugi::xml_node& node) override {
      if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) text += node.value();
      return true;
    }
  } collect;
  element.traverse(collect);
  return std::move(collect.text);
}

void SetElementText(pugi::xml_node element, std::string_view text) {
  while (element.first_child()) element.remove_child(element.first_child());
  element.append_child(pugi::node_pcdata).set_value(std::string(text).c_str());
}

// Writer order and spelling of each file; reading matches the names without regard to case.
const std::array<KeyRow<TCardSet>, 18>& CardSetKeys() {
  static const std::array<KeyRow<TCardSet>, 18> keys{{
      {"CheckRead", BoolKey<TCardSet>{&TCardSet::CheckRead, true, true}},
      {"CheckChange", BoolKey<TCardSet>{&TCardSet::CheckChange, true, true}},
      {"Check_User_Get", BoolKey<TCardSet>{&TCardSet::Check_User_Get, true, true}},
      {"Check_Stove_Refine", BoolKey<TCardSet>{&TCardSet::Check_Stove_Refine, true, true}},
      {"Check_Stove_Steal", BoolKey<TCardSet>{&TCardSet::Check_Stove_Steal, true, true}},
      {"Check_Card_get", BoolKey<TCardSet>{&TCardSet::Check_Card_Get, true, true}},
      {"CheckBuy", BoolKey<TCardSet>{&TCardSet::CheckBuy, true, true}},
      {"CheckSale", BoolKey<TCardSet>{&TCardSet::CheckSale, true, true}},
      {"Check_stove_pin", BoolKey<TCardSet>{&TCardSet::Check_Stove_pin, true, true}},
      {"CheckTwoCard", BoolKey<TCardSet>{&TCardSet::CheckTwoCard, true, false}},
      {"card_theme_0", IntKey<TCardSet>{&TCardSet::card_theme_0, 0, 0}},
      {"Card_gift_0", IntKey<TCardSet>{&TCardSet::card_gift_0, 0, 0}},
      {"card_theme_1", IntKey<TCardSet>{&TCardSet::card_theme_1, 0, 0}},
      {"card_gift_1", IntKey<TCardSet>{&TCardSet::card_gift_1, 0, 0}},
      {"Friend_0", FriendKey<TCardSet>{&TCardSet::Friend_0}},
      {"Friend_1", FriendKey<TCardSet>{&TCardSet::Friend_1}},
      {"Check_card_colleaction_add",
       BoolKey<TCardSet>{&TCardSet::Check_card_colleaction_add, true, true}},
      {"check_user_money_draw", BoolKey<TCardSet>{&TCardSet::check_user_money_draw, true, true}},
  }};
  return keys;
}

const std::array<KeyRow<TCardNum>, 8>& CardNumKeys() {
  static const std::array<KeyRow<TCardNum>, 8> keys{{
      {"GetCardType", IntKey<TCardNum>{&TCardNum::GetCardType, 0, 0}},
      {"CardNumMin", IntKey<TCardNum>{&TCardNum::CardNumMin, 0, 0}},
      {"CardNumMax", IntKey<TCardNum>{&TCardNum::CardNumMax, 0, 0}},
      {"CardTimeMin", IntKey<TCardNum>{&TCardNum::CardTimeMin, 0, 0}},
      {"CardTimeMax", IntKey<TCardNum>{&TCardNum::CardTimeMax, 0, 0}},
      {"CardMax", IntKey<TCardNum>{&TCardNum::CardMax, 9, 9}},
      {"CardChangeNum", IntKey<TCardNum>{&TCardNum::CardChangeNum, 1, 1}},
      {"CardMusic", PathKey<TCardNum>{&TCardNum::CardMusic}},
  }};
  return keys;
}

const std::array<KeyRow<TConfig>, 9>& ConfigKeys() {
  static const std::array<KeyRow<TConfig>, 9> keys{{
      {"CheckAction", BoolKey<TConfig>{&TConfig::CheckAction, false, false}},
      {"CheckPlay", BoolKey<TConfig>{&TConfig::CheckPlay, false, false}},
      {"CheckReplay", BoolKey<TConfig>{&TConfig::CheckReplay, true, false}},
      {"CheckPopo", BoolKey<TConfig>{&TConfig::CheckPopo, true, false}},
      {"CheckTime", BoolKey<TConfig>{&TConfig::CheckTime, false, false}},
      {"Action", IntKey<TConfig>{&TConfig::Action, 0, 0}},
      {"CloseAction", IntKey<TConfig>{&TConfig::CloseAction, 0, 0}},
      {"CloseTime", TimeKey<TConfig>{&TConfig::CloseTime}},
      {"LogClean", IntKey<TConfig>{&TConfig::LogClean, 4, 4}},
  }};
  return keys;
}

}  // namespace vandri::settings_detail

namespace vandri {

TCardSet NewCardSet() {
  return settings_detail::NewAccountRecord(settings_detail::CardSetKeys());
}

TCardNum NewCardNum() {
  return settings_detail::NewAccountRecord(settings_detail::CardNumKeys());
}

TConfig NewConfig() {
  return settings_detail::NewAccountRecord(settings_detail::ConfigKeys());
}

}  // namespace vandri
