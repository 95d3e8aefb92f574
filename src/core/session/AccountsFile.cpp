/*
 * Keeps the remembered QQ accounts in an XML file that is read and parsed again on every call.
 * Save edits one u<number> element and writes the whole document back atomically, while Load reads
 * the flags and the password digest from that element. Digests are sealed and opened through box_,
 * built from a user.key path in the same folder and the secret store. Read, parse and write faults
 * become AccountsError, and SaveSettingAsideDamaged renames an unparseable file so that Save
 * begins a fresh one.
 */
#include "core/session/AccountsFile.h"

#include <ctime>
#include <pugixml.hpp>
#include <sstream>

#include "core/session/AtomicFile.h"
#include "core/session/QQLogin.h"
#include "core/session/SmallFile.h"
#include "core/session/TextUtil.h"

namespace vandri {
namespace {

// An unreadable data folder ends the loop through ec, and the lowercase path is used.
std::filesystem::path VdFolder(const std::filesystem::path& dataFolder) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dataFolder, ec)) {
    if (entry.is_directory() && EqualsIgnoreCase(entry.path().filename().string(), "vd")) {
      return entry.path();
    }
  }
  return dataFolder / "vd";
}

// The number becomes part of an element name: anything but a QQ number could break the file.
void RequireNumber(const std::string& qq) {
  if (!QQLogin::IsValidNumber(qq)) throw AccountsError("QQ号码\"" + qq + "\"格式错误。");
}

}  // namespace

AccountsFile::AccountsFile(const std::filesystem::path& dataFolder)
    : AccountsFile(dataFolder, DesktopSecretStore()) {}

AccountsFile::AccountsFile(const std::filesystem::path& dataFolder,
                           std::shared_ptr<SecretStore> store)
    : path_(VdFolder(dataFolder) / "user.xml"),
      box_(VdFolder(dataFolder) / "user.key", std::move(store)) {}

namespace {

// Reads the file into `doc`; false when there is none. Throws AccountsError when malformed.
bool ReadDocument(const std::filesystem::path& path, pugi::xml_document& doc) {
  std::error_code ec;
  // A missing file means no accounts, not an error; a failed exists check counts as missing.
  if (!std::filesystem::exists(path, ec)) return false;
  std::string content;
  try {
    content = ReadSmallFile(path);
  } catch (const FileError& e) {
    throw AccountsError(e.what());
  }
  const auto parsed =
      doc.load_buffer(content.data(), content.size(), pugi::parse_default | pugi::parse_declaration,
                      pugi::encoding_utf8);
  // A parse error and a document with no root element are both refused, since every reader starts
  // from document_element.
  if (!parsed || !doc.document_element()) {
    throw AccountsError("账号文件" + path.string() + "格式错误：" + parsed.description());
  }
  return true;
}

std::optional<bool> Flag(const pugi::xml_node& node, const char* name) {
  const pugi::xml_attribute attribute = node.attribute(name);
  if (!attribute) return std::nullopt;
  // nullopt tells "not set" apart from "0"; any value other than exactly "1" reads as false.
  return std::string(attribute.value()) == "1";
}

}  // namespace

std::vector<std::string> AccountsFile::ListedAccounts() const {
  pugi::xml_document doc;
  std::vector<std::string> numbers;
  if (!ReadDocument(path_, doc)) return numbers;
  for (const pugi::xml_node child : doc.document_element().children()) {
    // The number is taken from the qq attribute, not the element name; a missing qq gives an empty
    // string.
    if (std::string(child.attribute("user").value()) == "1")
      numbers.push_back(child.attribute("qq").value());
  }
  return numbers;
}

std::optional<SavedAccount> AccountsFile::Load(const std::string& qq) const {
  RequireNumber(qq);
  pugi::xml_document doc;
  if (!ReadDocument(path_, doc)) return std::nullopt;
  // The element name puts "u" before the number because an XML name cannot begin with a digit.
  const pugi::xml_node node = doc.document_element().child(("u" + qq).c_str());
  if (!node) return std::nullopt;
  SavedAccount account;
  account.listed = Flag(node, "user");
  account.rememberPassword = Flag(node, "passsave");
  if (const pugi::xml_attribute pass = node.attribute("pass")) {
    const std::string text = pass.value();
    // A plain digest is upper-cased so that either case reads the same; any other text is treated
    // as sealed and opened with box_.
    if (IsRememberedDigest(text)) {
      account.digest = AsciiUpper(text);
    } else if (auto opened = box_.Open(text)) {
      account.digest = *opened;
    } else {
      account.digest = "";  // sealed under another key: as good as forgotten
    }
  }
  return account;
}

void AccountsFile::Save(const std::string& qq, bool rememberUser, bool rememberPassword,
                        const std::string& passwordField) const {
  RequireNumber(qq);
  pugi::xml_document doc;
  // No file yet: a new document gets a UTF-8 declaration and a users root. A malformed file has
  // already thrown, so it is never overwritten here.
  if (!ReadDocument(path_, doc)) {
    pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "utf-8";
    doc.append_child("users");
  }
  pugi::xml_node root = doc.document_element();
  const std::string name = "u" + qq;
  pugi::xml_node node = root.child(name.c_str());
  if (!node) {
    node = root.append_child(name.c_str());
    node.append_attribute("qq") = qq.c_str();
  }
  // An attribute that is present is changed in place, keeping its position; otherwise it is
  // appended.
  auto set = [&](const char* attribute, const std::string& value) {
    pugi::xml_attribute a = node.attribute(attribute);
    if (!a) a = node.append_attribute(attribute);
    a = value.c_str();
  };
  set("user", rememberUser ? "1" : "0");
  if (rememberPassword) {
    set("pass", box_.Seal(PasswordDigest(passwordField)));
    set("passsave", "1");
  } else {
    // Only attributes already present are cleared, so an account that never saved a password gains
    // no empty pass or passsave.
    if (node.attribute("pass")) set("pass", "");
    if (node.attribute("passsave")) set("passsave", "0");
  }
  std::ostringstream out;
  doc.save(out, "", pugi::format_raw, pugi::encoding_utf8);
  try {
    WriteFileAtomically(path_, out.str());
  } catch (const FileError& e) {
    throw AccountsError(e.what());
  }
}

std::optional<std::filesystem::path> AccountsFile::SaveSettingAsideDamaged(
    const std::string& qq, bool rememberUser, bool rememberPassword,
    const std::string& passwordField, std::int64_t unixNow) const {
  std::optional<std::filesystem::path> asideAs;
  try {
    pugi::xml_document doc;
    // Parsed only to detect damage; a missing file is left for Save to create.
    ReadDocument(path_, doc);
  } catch (const AccountsError&) {
    // If the rename fails, the AccountsError leaves here and nothing is saved.
    asideAs = SetAside(unixNow);
  }
  // Save reads the file again; after the rename it finds none and begins a new document.
  Save(qq, rememberUser, rememberPassword, passwordField);
  return asideAs;
}

std::filesystem::path AccountsFile::SetAside(std::int64_t unixNow) const {
  const std::time_t seconds = static_cast<std::time_t>(unixNow);
  std::tm utc{};
  // For unixNow 0 the name becomes user.xml.damaged-19700101-000000, then -2, -3 and so on if that
  // name is taken.
  gmtime_r(&seconds, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  const std::string base = path_.filename().string() + ".damaged-" + stamp;
  std::filesystem::path aside = path_.parent_path() / base;
  std::error_code ec;
  // A second damaged file within the same second gets a number, never the first one's place.
  for (int n = 2; std::filesystem::exists(aside, ec); ++n) {
    aside = path_.parent_path() / (base + "-" + std::to_string(n));
  }
  std::filesystem::rename(path_, aside, ec);
  if (ec) throw AccountsError("cannot set aside " + path_.string() + ": " + ec.message());
  return aside;
}

}  // namespace vandri
