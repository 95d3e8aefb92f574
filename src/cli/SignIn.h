#pragma once

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>

#include "cli/Terminal.h"
#include "core/session/SignInFlow.h"

namespace vandri::cli {

using vandri::SignedIn;
using vandri::SignInError;

// The terminal's prompts around the sign-in: the password from the terminal or standard input
// (unless a digest is remembered), and captcha codes asked on the terminal. The accounts of one
// process share it, and take turns at the terminal: one question shows at a time.
class SignIn {
 public:
  SignIn(std::filesystem::path dataFolder, ChannelOptions channel, const Clock& clock,
         Terminal& terminal, std::ostream& messages)
      : flow_(std::move(dataFolder), std::move(channel), clock),
        terminal_(terminal),
        messages_(messages) {}

  // Throws SignInError with the text to show. `promptPrefix` goes before the password prompt.
  SignedIn Run(const std::string& qq, bool passwordStdin, bool rememberPassword,
               const std::string& promptPrefix = "");
  // Signs in again with the digest of an earlier sign-in (after the game ended the session).
  SignedIn Again(const std::string& qq, const std::string& passwordField);

  bool HasTerminal() const { return terminal_.Available(); }

  // Saves a captcha picture in the data folder and asks its code on the terminal once no other
  // question is asked there; nothing when there is no terminal, at end of input, or once
  // `cancelled` answers true (while it waits for its turn, too).
  std::optional<std::string> AskCaptcha(const std::string& jpeg, const std::string& prompt,
                                        const std::function<bool()>& cancelled = {});

 private:
  // Takes the terminal; false once `cancelled` answers true first.
  bool TakeTerminal(std::unique_lock<std::timed_mutex>& turn,
                    const std::function<bool()>& cancelled);

  SignInFlow flow_;
  Terminal& terminal_;
  std::ostream& messages_;
  std::timed_mutex terminalTurn_;
};

}  // namespace vandri::cli
