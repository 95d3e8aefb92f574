#include "core/settings/SettingsFiles.h"

#include <array>
#include <sstream>

#include "core/session/AtomicFile.h"
#include "core/session/TextUtil.h"
#include "core/settings/SettingsKeys.h"

namespace vandri {
namespace {

using namespace settings_detail;

// Writer order and spelling of each file; reading matches the names without regard to case.
const std::array<KeyRow<TCardSet>, 18> kCardSetKeys{{
    {"CheckRead", BoolKey<TCardSet>{&TCardSet::CheckRead, true}},
    {"CheckChange", BoolKey<TCardSet>{&TCardSet::CheckChange, true}},
    {"Check_User_Get", BoolKey<TCardSet>{&TCardSet::Check_User_Get, true}},
    {"Check_Stove_Refine", BoolKey<TCardSet>{&TCardSet::Check_Stove_Refine, true}},
    {"Check_Stove_Steal", BoolKey<TCardSet>{&TCardSet::Check_Stove_Steal, true}},
    {"Check_Card_get", BoolKey<TCardSet>{&TCardSet::Check_Card_Get, true}},
    {"CheckBuy", BoolKey<TCardSet>{&TCardSet::CheckBuy, true}},
    {"CheckSale", BoolKey<TCardSet>{&TCardSet::CheckSale, true}},
    {"Check_stove_pin", BoolKey<TCardSet>{&TCardSet::Check_Stove_pin, true}},
    {"CheckTwoCard", BoolKey<TCardSet>{&TCardSet::CheckTwoCard, false}},
    {"card_theme_0", IntKey<TCardSet>{&TCardSet::card_theme_0, 0}},
    {"Card_gift_0", IntKey<TCardSet>{&TCardSet::card_gift_0, 0}},
    {"card_theme_1", IntKey<TCardSet>{&TCardSet::card_theme_1, 0}},
    {"card_gift_1", IntKey<TCardSet>{&TCardSet::card_gift_1, 0}},
    {"Friend_0", FriendKey<TCardSet>{&TCardSet::Friend_0}},
    {"Friend_1", FriendKey<TCardSet>{&TCardSet::Friend_1}},
    {"Check_card_colleaction_add", BoolKey<TCardSet>{&TCardSet::Check_card_colleaction_add, true}},
    {"check_user_money_draw", BoolKey<TCardSet>{&TCardSet::check_user_money_draw, true}},
}};

const std::array<KeyRow<TCardNum>, 8> kCardNumKeys{{
    {"GetCardType", IntKey<TCardNum>{&TCardNum::GetCardType, 0}},
    {"CardNumMin", IntKey<TCardNum>{&TCardNum::CardNumMin, 0}},
    {"CardNumMax", IntKey<TCardNum>{&TCardNum::CardNumMax, 0}},
    {"CardTimeMin", IntKey<TCardNum>{&TCardNum::CardTimeMin, 0}},
    {"CardTimeMax", IntKey<TCardNum>{&TCardNum::CardTimeMax, 0}},
    {"CardMax", IntKey<TCardNum>{&TCardNum::CardMax, 9}},
    {"CardChangeNum", IntKey<TCardNum>{&TCardNum::CardChangeNum, 1}},
    {"CardMusic", PathKey<TCardNum>{&TCardNum::CardMusic}},
}};

const std::array<KeyRow<TConfig>, 9> kConfigKeys{{
    {"CheckAction", BoolKey<TConfig>{&TConfig::CheckAction, false}},
    {"CheckPlay", BoolKey<TConfig>{&TConfig::CheckPlay, false}},
    {"CheckReplay", BoolKey<TConfig>{&TConfig::CheckReplay, false}},
    {"CheckPopo", BoolKey<TConfig>{&TConfig::CheckPopo, false}},
    {"CheckTime", BoolKey<TConfig>{&TConfig::CheckTime, false}},
    {"Action", IntKey<TConfig>{&TConfig::Action, 0}},
    {"CloseAction", IntKey<TConfig>{&TConfig::CloseAction, 0}},
    {"CloseTime", TimeKey<TConfig>{&TConfig::CloseTime}},
    {"LogClean", IntKey<TConfig>{&TConfig::LogClean, 4}},
}};

constexpr unsigned kParseOptions =
    pugi::parse_default | pugi::parse_declaration | pugi::parse_comments;
constexpr unsigned kWriteOptions = pugi::format_raw | pugi::format_no_empty_element_tags;

void RequireDigits(std::string_view qq) {
  if (!IsAllDigits(qq)) {
    throw SettingsError("QQ号码\"" + std::string(qq) + "\"不是数字，不能用作设置文件名。");
  }
}

// Reads an existing file into `doc`; throws SettingsError naming the file when it is no XML.
void ParseFile(const std::filesystem::path& path, pugi::xml_document& doc) {
  std::string content;
  try {
    content = ReadWholeFile(path);
  } catch (const FileError& e) {
    throw SettingsError(std::string("读取设置文件失败：") + e.what());
  }
  // Bytes pass through unchanged: the files are ASCII, extra elements keep whatever they hold.
  const pugi::xml_parse_result parsed =
      doc.load_buffer(content.data(), content.size(), kParseOptions, pugi::encoding_utf8);
  if (!parsed) {
    throw SettingsError("设置文件" + path.string() + "格式错误：" + parsed.description() +
                        " (offset " + std::to_string(parsed.offset) + ")");
  }
}

template <class R, std::size_t N>
void LoadRecord(const std::filesystem::path& path, const std::array<KeyRow<R>, N>& keys,
                R& record) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    record = R{};
    return;
  }
  pugi::xml_document doc;
  ParseFile(path, doc);
  const pugi::xml_node root = doc.document_element();
  // Filled apart and handed over whole: a failed load leaves the caller's record as it was.
  R loaded{};
  for (const auto& row : keys) {
    const pugi::xml_node child = FindChild(root, row.name);
    try {
      ReadKey(row, child.text().get(), static_cast<bool>(child), loaded);
    } catch (const std::runtime_error& e) {
      throw SettingsError("设置文件" + path.string() + "读取失败：" + e.what());
    }
  }
  record = std::move(loaded);
}

void EnsureDeclaration(pugi::xml_document& doc, const char* encoding) {
  if (doc.first_child().type() == pugi::node_declaration) return;
  pugi::xml_node declaration = doc.prepend_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = encoding;
}

template <class R, std::size_t N>
void FillRoot(pugi::xml_document& doc, const char* rootName, const std::array<KeyRow<R>, N>& keys,
              const R& record) {
  pugi::xml_node root = doc.document_element();
  if (!root) root = doc.append_child(rootName);
  root.set_name(rootName);
  for (const auto& row : keys) {
    pugi::xml_node child = FindChild(root, row.name);
    if (!child) child = root.append_child(row.name);
    child.text().set(WriteKey(row, record).c_str());
  }
}

void WriteDocument(const std::filesystem::path& path, const pugi::xml_document& doc) {
  std::ostringstream out;
  doc.save(out, "", kWriteOptions, pugi::encoding_utf8);
  try {
    WriteFileAtomically(path, out.str());
  } catch (const FileError& e) {
    throw SettingsError(std::string("保存设置文件失败：") + e.what());
  }
}

// The two card files are updated in place: elements the program does not know survive a save.
template <class R, std::size_t N>
void SaveCardFile(const std::filesystem::path& path, const char* rootName,
                  const std::array<KeyRow<R>, N>& keys, const R& record) {
  pugi::xml_document doc;
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) ParseFile(path, doc);
  EnsureDeclaration(doc, "windows-1252");
  FillRoot(doc, rootName, keys, record);
  WriteDocument(path, doc);
}

}  // namespace

std::filesystem::path SettingsFiles::CardSetPath(std::string_view qq) const {
  RequireDigits(qq);
  return folder_ / "card" / std::string(qq) / "card.xml";
}

std::filesystem::path SettingsFiles::CardNumPath(std::string_view qq) const {
  RequireDigits(qq);
  return folder_ / "card" / std::string(qq) / "num.xml";
}

std::filesystem::path SettingsFiles::ConfigPath(std::string_view qq) const {
  RequireDigits(qq);
  return folder_ / "vd" / (std::string(qq) + ".xml");
}

void SettingsFiles::LoadCardSet(std::string_view qq, TCardSet& record) const {
  LoadRecord(CardSetPath(qq), kCardSetKeys, record);
}

void SettingsFiles::SaveCardSet(std::string_view qq, const TCardSet& record) const {
  SaveCardFile(CardSetPath(qq), "CardSet", kCardSetKeys, record);
}

void SettingsFiles::LoadCardNum(std::string_view qq, TCardNum& record) const {
  LoadRecord(CardNumPath(qq), kCardNumKeys, record);
}

void SettingsFiles::SaveCardNum(std::string_view qq, const TCardNum& record) const {
  SaveCardFile(CardNumPath(qq), "CardNum", kCardNumKeys, record);
}

void SettingsFiles::LoadConfig(std::string_view qq, TConfig& record) const {
  if (qq.empty()) return;
  LoadRecord(ConfigPath(qq), kConfigKeys, record);
}

void SettingsFiles::SaveConfig(std::string_view qq, const TConfig& record) const {
  if (qq.empty()) return;
  // Always a new document: keys the program no longer knows are dropped.
  pugi::xml_document doc;
  EnsureDeclaration(doc, "utf-8");
  FillRoot(doc, "Config", kConfigKeys, record);
  WriteDocument(ConfigPath(qq), doc);
}

}  // namespace vandri
