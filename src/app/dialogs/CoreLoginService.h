#pragma once

#include <filesystem>
#include <mutex>

#include "app/dialogs/LoginService.h"

namespace vandri::app {

// The login dialog's exchanges over the core's QQ login, and the accounts file of the data
// folder. One object per dialog; the exchanges of its workers take turns.
class CoreLoginService : public LoginService {
 public:
  CoreLoginService(const std::filesystem::path& dataFolder, ChannelOptions channel,
                   const Clock& clock);

  std::vector<std::string> ListedAccounts() const override;
  std::optional<SavedAccount> SavedValues(const std::string& qq) const override;
  void SaveAccount(const std::string& qq, bool rememberUser, bool rememberPassword,
                   const std::string& passwordField) override;
  CheckOutcome Check(const std::string& qq) override;
  LoginOutcome Login(const std::string& qq, const std::string& passwordField,
                     const std::string& code) override;

 private:
  AccountsFile accounts_;
  std::mutex exchange_;  // one exchange at a time: they share the cookie string
  QQLogin login_;
};

}  // namespace vandri::app
