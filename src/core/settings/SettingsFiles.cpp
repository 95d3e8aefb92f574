#include "core/settings/SettingsFiles.h"

#include <array>
#include <sstream>

#include "core/session/AtomicFile.h"
#include "core/session/SmallFile.h"
#include "core/session/TextUtil.h"
#include "core/settings/SettingsKeys.h"

namespace vandri {
namespace {

using namespace settings_detail;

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
    content = ReadSmallFile(path);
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
    record = NewAccountRecord(keys);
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
      ReadKey(row, ElementText(child), static_cast<bool>(child), loaded);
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

// True when the file's text `present` already says `written`: the same value in its own spelling,
// or an unreadable one that the record still holds the default for.
template <class R>
bool SaysTheSame(const KeyRow<R>& row, const std::string& present, const std::string& written) {
  if (present == written) return true;
  R probe{};
  try {
    ReadKey(row, present, true, probe);
  } catch (const std::runtime_error&) {
    return false;
  }
  return WriteKey(row, probe) == written;
}

// A save only rewrites the values that the record changes; every other one keeps its text.
template <class R, std::size_t N>
void FillRoot(pugi::xml_document& doc, const char* rootName, const std::array<KeyRow<R>, N>& keys,
              const R& record) {
  pugi::xml_node root = doc.document_element();
  if (!root) root = doc.append_child(rootName);
  root.set_name(rootName);
  for (const auto& row : keys) {
    const std::string written = WriteKey(row, record);
    pugi::xml_node child = FindChild(root, row.name);
    if (!child) {
      child = root.append_child(row.name);
    } else if (SaysTheSame(row, ElementText(child), written)) {
      continue;
    }
    SetElementText(child, written);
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
  LoadRecord(CardSetPath(qq), CardSetKeys(), record);
}

void SettingsFiles::SaveCardSet(std::string_view qq, const TCardSet& record) const {
  SaveCardFile(CardSetPath(qq), "CardSet", CardSetKeys(), record);
}

void SettingsFiles::LoadCardNum(std::string_view qq, TCardNum& record) const {
  LoadRecord(CardNumPath(qq), CardNumKeys(), record);
}

void SettingsFiles::SaveCardNum(std::string_view qq, const TCardNum& record) const {
  SaveCardFile(CardNumPath(qq), "CardNum", CardNumKeys(), record);
}

void SettingsFiles::LoadConfig(std::string_view qq, TConfig& record) const {
  if (qq.empty()) return;
  LoadRecord(ConfigPath(qq), ConfigKeys(), record);
}

void SettingsFiles::SaveConfig(std::string_view qq, const TConfig& record) const {
  if (qq.empty()) return;
  // Always a new document: keys the program no longer knows are dropped.
  pugi::xml_document doc;
  EnsureDeclaration(doc, "utf-8");
  FillRoot(doc, "Config", ConfigKeys(), record);
  WriteDocument(ConfigPath(qq), doc);
}

}  // namespace vandri
