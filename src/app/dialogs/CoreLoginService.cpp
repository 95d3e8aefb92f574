/*
 * Puts the login dialog's LoginService interface on top of the accounts file and the QQ login.
 * Account listing, loading and saving go straight to AccountsFile. Check and Login each hold
 * exchange_ for their whole exchange, so calls from different workers run one after another on the
 * shared QQLogin.
 */
#include "app/dialogs/CoreLoginService.h"

namespace vandri::app {

CoreLoginService::CoreLoginService(const std::filesystem::path& dataFolder, ChannelOptions channel,
                                   const Clock& clock)
    : accounts_(dataFolder), login_(std::move(channel), clock) {}

std::vector<std::string> CoreLoginService::ListedAccounts() const {
  return accounts_.ListedAccounts();
}

std::optional<SavedAccount> CoreLoginService::SavedValues(const std::string& qq) const {
  return accounts_.Load(qq);
}

void CoreLoginService::SaveAccount(const std::string& qq, bool rememberUser, bool rememberPassword,
                                   const std::string& passwordField) {
  accounts_.Save(qq, rememberUser, rememberPassword, passwordField);
}

LoginService::CheckOutcome CoreLoginService::Check(const std::string& qq) {
  std::lock_guard lock(exchange_);
  CheckOutcome outcome;
  try {
    outcome.check = login_.Check(qq);
  } catch (const HostFailure& e) {
    outcome.unanswered = e;
    return outcome;
  }
  // A captcha picture is fetched only when the check asks for one, using the check's captcha type.
  if (outcome.check && outcome.check->needsCaptcha) {
    try {
      outcome.jpeg = login_.FetchCaptcha(qq, outcome.check->captchaType);
    } catch (const TransportError&) {
      // The check stands; only the picture is missing.
    }
  }
  return outcome;
}

LoginService::LoginOutcome CoreLoginService::Login(const std::string& qq,
                                                   const std::string& passwordField,
                                                   const std::string& code) {
  std::lock_guard lock(exchange_);
  LoginOutcome outcome;
  outcome.result = login_.Login(qq, passwordField, code);
  // The cookie string is read while the lock is still held, so it belongs to this login and not to
  // one from another worker.
  outcome.cookie = login_.CookieString();
  return outcome;
}

}  // namespace vandri::app
