/*
 * Turns the text of settings elements into record values and back, and holds the three key tables
 * that the loaders and savers walk. ReadKey, WriteKey and NewAccountRecord dispatch on each row to
 * the Read/Write functions here, while FindChild and ElementText pick a key's text out of a parsed
 * document and SetElementText puts a new one in. A read that returns nothing lets the row's read
 * default apply; one that throws std::runtime_error makes the loader report the whole file as
 * damaged.
 */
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
  // At most two digits are taken, so in "123" the field is 12 and pos stops before the "3";
  // ReadTime then refuses the text because pos is not at its end.
  int value = 0;
  std::size_t digits = 0;
  while (pos < text.size() && digits < 2 && text[pos] >= '0' && text[pos] <= '9') {
    value = value * 10 + (text[pos++] - '0');
    ++digits;
  }
  return digits == 0 ? std::nullopt : std::optional<int>(value);
}

}  // namespace

// Only the first character decides: "True", "yes" and "t" read true, "False" and "No" read false,
// and an empty text or any other first letter gives nothing, so the key's read default applies.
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
  // One leading plus sign is dropped before parsing, so "+5" reads as 5.
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  return ParseWholeNumber<std::int32_t>(text);
}

std::string ReadPath(std::string_view text) {
  std::string bytes;
  try {
    bytes = FormDecode(text);
  } catch (const FormDecodeError& e) {
    // Rethrown as std::runtime_error, which the loader catches and turns into DamagedSettingsFile
    // for the file.
    throw std::runtime_error(std::string("CardMusic: ") + e.what());
  }
  // The files hold the path's GBK bytes. Earlier builds of this program wrote UTF-8 instead;
  // such a value is known only by bytes that GBK cannot decode, so GBK is tried first: a GBK
  // path can be valid UTF-8 by chance ("录" is C2 BC, which UTF-8 reads as "¼").
  try {
    return GbkToUtf8(bytes);
  } catch (const CharsetError&) {
    // Bytes that GBK refuses are kept as they stand only when they are valid UTF-8; the record
    // holds UTF-8, so no conversion is needed.
    if (IsValidUtf8(bytes)) return bytes;
    throw std::runtime_error("CardMusic is neither GBK nor UTF-8 text");
  }
}

std::string WritePath(std::string_view path) {
  try {
    // The inverse of ReadPath: UTF-8 to GBK bytes, then form encoding. WriteKey runs before the
    // document is written, so a path GBK cannot hold makes the save throw and leaves the file as
    // it was.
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
  std::optional<int> minute;
  // Example "7:05": the hour reads 7 with pos at 1, the colon moves pos to 2, the minute reads 5
  // and pos reaches 4; with no second colon, second keeps 0, giving 07:05:00. "7:" fails because
  // the minute field finds no digits.
  if (pos < text.size() && text[pos] == ':') minute = TimeField(text, ++pos);
  std::optional<int> second = 0;
  if (pos < text.size() && text[pos] == ':') second = TimeField(text, ++pos);
  // A missing field, trailing characters or a value out of range such as "24:00" fails the whole
  // load, not just this key.
  if (!hour || !minute || !second || pos != text.size() || *hour > 23 || *minute > 59 ||
      *second > 59) {
    throw std::runtime_error("CloseTime \"" + std::string(text) + "\" is not a time of day");
  }
  return TimeOfDay{*hour, *minute, *second};
}

std::string WriteTime(const TimeOfDay& time) {
  char text[16];
  // Two digits per field, so {7,5,0} writes "07:05:00", which ReadTime reads back to the same
  // value.
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", time.hour, time.minute, time.second);
  return text;
}

std::string CutFriend(std::string_view text) {
  // Both reading and writing go through this cut, so a friend number longer than the field is
  // loaded and saved shortened.
  return CutToGbkBytes(text, kFriendFieldBytes);
}

pugi::xml_node FindChild(pugi::xml_node root, std::string_view name) {
  for (pugi::xml_node child : root.children()) {
    // Comments, text and other non-element nodes are skipped; of two matching elements the first
    // wins, and a null node comes back when none matches.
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
  // traverse visits every descendant, so text inside nested child elements is joined in as well,
  // in document order.
  element.traverse(collect);
  return std::move(collect.text);
}

void SetElementText(pugi::xml_node element, std::string_view text) {
  while (element.first_child()) element.remove_child(element.first_child());
  element.append_child(pugi::node_pcdata).set_value(std::string(text).c_str());
}

// Writer order and spelling of each file; reading matches the names without regard to case. The
// ranges are the dialogs': the arrows of the numeric dialog, its one-digit edits, the entries
// of the general dialog's two lists, the digits of its log clean hours.
const std::array<KeyRow<TCardSet>, 18>& CardSetKeys() {
  // The two boolean defaults can differ: CheckTwoCard is on for a new account but reads as off
  // when a file lacks it.
  static const std::array<KeyRow<TCardSet>, 18> keys{{
      {"CheckRead", BoolKey<TCardSet>{&TCardSet::readMarket, true, true}},
      {"CheckChange", BoolKey<TCardSet>{&TCardSet::exchangeWithMarket, true, true}},
      {"Check_User_Get", BoolKey<TCardSet>{&TCardSet::drawRandomCards, true, true}},
      {"Check_Stove_Refine", BoolKey<TCardSet>{&TCardSet::refineOnOwnStoves, true, true}},
      {"Check_Stove_Steal", BoolKey<TCardSet>{&TCardSet::useFriendStoves, true, true}},
      {"Check_Card_get", BoolKey<TCardSet>{&TCardSet::collectFromFriendStoves, true, true}},
      {"CheckBuy", BoolKey<TCardSet>{&TCardSet::buyCards, true, true}},
      {"CheckSale", BoolKey<TCardSet>{&TCardSet::sellCards, true, true}},
      {"Check_stove_pin", BoolKey<TCardSet>{&TCardSet::pinFriendStoves, true, true}},
      {"CheckTwoCard", BoolKey<TCardSet>{&TCardSet::twoSets, true, false}},
      {"card_theme_0", IntKey<TCardSet>{&TCardSet::firstTheme, 0, 0}},
      {"Card_gift_0", IntKey<TCardSet>{&TCardSet::firstGift, 0, 0}},
      {"card_theme_1", IntKey<TCardSet>{&TCardSet::secondTheme, 0, 0}},
      {"card_gift_1", IntKey<TCardSet>{&TCardSet::secondGift, 0, 0}},
      {"Friend_0", FriendKey<TCardSet>{&TCardSet::firstFriend}},
      {"Friend_1", FriendKey<TCardSet>{&TCardSet::secondFriend}},
      {"Check_card_colleaction_add", BoolKey<TCardSet>{&TCardSet::handInSets, true, true}},
      {"check_user_money_draw", BoolKey<TCardSet>{&TCardSet::drawMoney, true, true}},
  }};
  return keys;
}

const std::array<KeyRow<TCardNum>, 8>& CardNumKeys() {
  // IntKey rows list the field, the new-account value, the read default, then least and most: a
  // num.xml without CardMax loads 9, with 0 to 9 the offered range.
  static const std::array<KeyRow<TCardNum>, 8> keys{{
      {"GetCardType", IntKey<TCardNum>{&TCardNum::drawPolicy, 0, 0, 0, 2}},
      {"CardNumMin", IntKey<TCardNum>{&TCardNum::drawChancesMin, 0, 0, 0, 10}},
      {"CardNumMax", IntKey<TCardNum>{&TCardNum::drawChancesMax, 0, 0, 2, 15}},
      {"CardTimeMin", IntKey<TCardNum>{&TCardNum::drawHourFrom, 0, 0, 0, 23}},
      {"CardTimeMax", IntKey<TCardNum>{&TCardNum::drawHourTo, 0, 0, 0, 23}},
      {"CardMax", IntKey<TCardNum>{&TCardNum::maxStoredCopies, 9, 9, 0, 9}},
      {"CardChangeNum", IntKey<TCardNum>{&TCardNum::exchangeBatchMax, 1, 1, 0, 9}},
      {"CardMusic", PathKey<TCardNum>{&TCardNum::alertSound}},
  }};
  return keys;
}

const std::array<KeyRow<TConfig>, 9>& ConfigKeys() {
  // LogClean gives only a lower bound, so its most stays at the int32 maximum; CloseTime takes no
  // default from the table.
  static const std::array<KeyRow<TConfig>, 9> keys{{
      {"CheckAction", BoolKey<TConfig>{&TConfig::actAfterPrompt, false, false}},
      {"CheckPlay", BoolKey<TConfig>{&TConfig::playSound, false, false}},
      {"CheckReplay", BoolKey<TConfig>{&TConfig::repeatSound, true, false}},
      {"CheckPopo", BoolKey<TConfig>{&TConfig::trayBalloons, true, false}},
      {"CheckTime", BoolKey<TConfig>{&TConfig::closeAtTime, false, false}},
      {"Action", IntKey<TConfig>{&TConfig::promptAction, 0, 0, 0, 1}},
      {"CloseAction", IntKey<TConfig>{&TConfig::closeAction, 0, 0, 0, 1}},
      {"CloseTime", TimeKey<TConfig>{&TConfig::closeTime}},
      {"LogClean", IntKey<TConfig>{&TConfig::logCleanHours, 4, 4, 0}},
  }};
  return keys;
}

}  // namespace vandri::settings_detail

namespace vandri {

TCardSet NewCardSet() {
  // Only boolean and integer rows set a value; friend, path and time fields keep the record's own
  // initializers, empty strings and 00:00:00.
  return settings_detail::NewAccountRecord(settings_detail::CardSetKeys());
}

TCardNum NewCardNum() {
  return settings_detail::NewAccountRecord(settings_detail::CardNumKeys());
}

TConfig NewConfig() {
  return settings_detail::NewAccountRecord(settings_detail::ConfigKeys());
}

}  // namespace vandri
