#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/session/SecretBox.h"

namespace vandri {

struct AccountsError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What the accounts file remembers of one QQ number.
struct SavedAccount {
  std::optional<bool> listed;            // `user`: shown in the account list
  std::optional<bool> rememberPassword;  // `passsave`
  std::optional<std::string> digest;     // the password digest, unprotected; absent or empty: none
};

// The remembered accounts, "vd/user.xml" in the data folder (an existing "vd" folder is found
// whatever its letter case). A remembered digest is sealed with SecretBox; a `pass` of exactly
// 32 hex digits is an older, unprotected digest and is used as it stands. A malformed file is an
// AccountsError for every call and is never overwritten; so is a number that is not 5 to 11
// digits, for Load and Save.
class AccountsFile {
 public:
  // The key that seals the digests lives in the desktop's secret store where there is one.
  explicit AccountsFile(const std::filesystem::path& dataFolder);
  AccountsFile(const std::filesystem::path& dataFolder, std::shared_ptr<SecretStore> store);

  // The numbers whose `user` is "1", in file order; none when there is no file.
  std::vector<std::string> ListedAccounts() const;
  std::optional<SavedAccount> Load(const std::string& qq) const;
  // After a good login: `user` := rememberUser; with rememberPassword `pass` := the sealed digest
  // of the field and `passsave` := "1", else an existing `pass` emptied and `passsave` "0".
  // A number that is not 5 to 11 digits is refused: it would make no element name.
  void Save(const std::string& qq, bool rememberUser, bool rememberPassword,
            const std::string& passwordField) const;
  // Save, except that a damaged file is first set aside (renamed to "user.xml.damaged-" and the
  // UTC time `unixNow` as yyyymmdd-hhmmss) and a new one begun, so that one damaged file does
  // not block every later save. Answers the name it was set aside under, when it was.
  std::optional<std::filesystem::path> SaveSettingAsideDamaged(const std::string& qq,
                                                               bool rememberUser,
                                                               bool rememberPassword,
                                                               const std::string& passwordField,
                                                               std::int64_t unixNow) const;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path SetAside(std::int64_t unixNow) const;

  std::filesystem::path path_;
  SecretBox box_;
};

}  // namespace vandri
