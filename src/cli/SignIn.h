#pragma once

#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <string>

#include "cli/Terminal.h"
#include "core/session/Clock.h"
#include "core/session/GameRequest.h"

namespace vandri::cli {

struct SignInError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct SignedIn {
  std::string cookie;
  std::string passwordField;  // what the login used: the password's digest
};

// The login dialog's work without the dialog: the remembered digest or a password read from the
// terminal or standard input, the captcha asked on the terminal, the account remembered after.
class SignIn {
 public:
  SignIn(std::filesystem::path dataFolder, ChannelOptions channel, const Clock& clock,
         Terminal& terminal, std::ostream& messages)
      : folder_(std::move(dataFolder)),
        channel_(std::move(channel)),
        clock_(clock),
        terminal_(terminal),
        messages_(messages) {}

  // Throws SignInError with the text to show.
  SignedIn Run(const std::string& qq, bool passwordStdin, bool rememberPassword);
  // Signs in again with the digest of an earlier sign-in (after the game ended the session).
  SignedIn Again(const std::string& qq, const std::string& passwordField);

  // Saves a captcha picture in the data folder and asks its code on the terminal.
  std::optional<std::string> AskCaptcha(const std::string& jpeg, const std::string& prompt);

 private:
  SignedIn Exchange(const std::string& qq, const std::string& passwordField);

  std::filesystem::path folder_;
  ChannelOptions channel_;
  const Clock& clock_;
  Terminal& terminal_;
  std::ostream& messages_;
};

}  // namespace vandri::cli
