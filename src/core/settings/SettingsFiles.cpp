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

// Reads an existing file into `doc`; throws DamagedSettingsFile when it is no XML.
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
    throw DamagedSettingsFile(path, std::string(parsed.description()) + " (offset " +
                                        std::to_string(parsed.offset) + ")");
  }
}

// The record a parsed file holds; throws DamagedSettingsFile for a value the load refuses.
template <class R, std::size_t N>
R ReadRecord(const std::filesystem::path& path, const pugi::xml_document& doc,
             const std::array<KeyRow<R>, N>& keys) {
  const pugi::xml_node root = doc.document_element();
  R loaded{};
  for (const auto& row : keys) {
    const pugi::xml_node child = FindChild(root, row.name);
    try {
      ReadKey(row, ElementText(child), static_cast<bool>(child), loaded);
    } catch (const std::runtime_error& e) {
      throw DamagedSettingsFile(path, e.what());
    }
  }
  return loaded;
}

bool Exists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

template <class R, std::size_t N>
void LoadRecord(const std::filesystem::path& path, const std::array<KeyRow<R>, N>& keys,
                R& record) {
  if (!Exists(path)) {
    record = NewAccountRecord(keys);
    return;
  }
  pugi::xml_document doc;
  ParseFile(path, doc);
  // Filled apart and handed over whole: a failed load leaves the caller's record as it was.
  record = ReadRecord(path, doc, keys);
}

// The existing file at `path` in `doc`, or `doc` empty when there is none or the file is damaged;
// a damaged file is kept beside it first, since the save that follows replaces it.
template <class R, std::size_t N>
void ReadBeforeSave(const std::filesystem::path& path, const std::array<KeyRow<R>, N>& keys,
                    pugi::xml_document& doc) {
  if (!Exists(path)) return;
  try {
    ParseFile(path, doc);
    ReadRecord(path, doc, keys);
  } catch (const DamagedSettingsFile&) {
    SettingsFiles::KeepAside(path);
    doc.reset();
  }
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
  ReadBeforeSave(path, keys, doc);
  EnsureDeclaration(doc, "windows-1252");
  FillRoot(doc, rootName, keys, record);
  WriteDocument(path, doc);
}

template <class R, std::size_t N>
bool Loads(const std::filesystem::path& path, const std::array<KeyRow<R>, N>& keys) {
  if (!Exists(path)) return false;
  R record;
  try {
    LoadRecord(path, keys, record);
    return true;
  } catch (const SettingsError&) {
    return false;
  }
}

constexpr int kMostKeptCopies = 1000;

}  // namespace

DamagedSettingsFile::DamagedSettingsFile(std::filesystem::path damaged, std::string why)
    : SettingsError("设置文件" + damaged.string() + "已损坏，读不出其中的设置。"),
      file(std::move(damaged)),
      cause(std::move(why)) {}

std::filesystem::path SettingsFiles::KeepAside(const std::filesystem::path& file) {
  for (int n = 1; n <= kMostKeptCopies; ++n) {
    std::filesystem::path kept = file;
    kept += n == 1 ? std::string(".damaged") : ".damaged-" + std::to_string(n);
    std::error_code ec;
    // Never over an existing name: each damage keeps a copy of its own.
    if (std::filesystem::copy_file(file, kept, std::filesystem::copy_options::none, ec)) {
      return kept;
    }
    if (ec != std::errc::file_exists) {
      throw SettingsError("保存损坏的设置文件" + file.string() + "的副本失败：" + ec.message());
    }
  }
  throw SettingsError("损坏的设置文件" + file.string() + "已保留太多副本，请先清理。");
}

bool SettingsFiles::CardSetReady(std::string_view qq) const {
  return Loads(CardSetPath(qq), CardSetKeys());
}

bool SettingsFiles::CardNumReady(std::string_view qq) const {
  return Loads(CardNumPath(qq), CardNumKeys());
}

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
  pugi::xml_document old;
  ReadBeforeSave(ConfigPath(qq), ConfigKeys(), old);
  pugi::xml_document doc;
  EnsureDeclaration(doc, "utf-8");
  FillRoot(doc, "Config", ConfigKeys(), record);
  WriteDocument(ConfigPath(qq), doc);
}

}  // namespace vandri
