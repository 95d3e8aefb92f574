#pragma once

#include <atomic>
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
// (unless a digest is remembered), and captcha codes asked on the terminal, or, without a
// terminal, on the answer page when one is given. The accounts of one process share it, and
// take turns at the terminal: one question shows at a time.
class SignIn {
 public:
  // Asks account `qq`'s login captcha away from the terminal; nothing: not answered, or
  // `cancelled` answered true first.
  using AwayQuestion = std::function<std::optional<std::string>(
      const std::string& qq, const std::string& jpeg, const AnotherCaptcha& another,
      const std::function<bool()>& cancelled)>;

  // The channel's abort flag also ends a wait for a captcha code.
  SignIn(std::filesystem::path dataFolder, ChannelOptions channel, const Clock& clock,
         Terminal& terminal, std::ostream& messages)
      : abort_(channel.abort),
        flow_(std::move(dataFolder), std::move(channel), clock),
        terminal_(terminal),
        messages_(messages) {}

  // Where the login captchas go when there is no terminal; set before any sign-in.
  void AskAwayWith(AwayQuestion away) { away_ = std::move(away); }

  // Throws SignInError with the text to show. `promptPrefix` goes before the prompts.
  SignedIn Run(const std::string& qq, bool passwordStdin, bool rememberPassword,
               const std::string& promptPrefix = "");
  // Run in two halves, so that several accounts read their passwords in turn and then sign in
  // side by side: the password field (the remembered digest, a line of standard input or the
  // terminal's prompt), then the exchange with it, after which the account is remembered.
  std::string PasswordField(const std::string& qq, bool passwordStdin,
                            const std::string& promptPrefix = "");
  SignedIn Complete(const std::string& qq, const std::string& passwordField, bool rememberPassword,
                    const std::string& promptPrefix = "");
  // Signs in again with the digest of an earlier sign-in (after the game ended the session).
  SignedIn Again(const std::string& qq, const std::string& passwordField,
                 const std::string& promptPrefix = "");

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

  // The login's captcha: on the terminal, else away, else not at all.
  std::optional<std::string> AskLoginCaptcha(const std::string& qq, const std::string& jpeg,
                                             const AnotherCaptcha& another,
                                             const std::string& promptPrefix);

  const std::atomic<bool>* abort_;
  SignInFlow flow_;
  AwayQuestion away_;
  Terminal& terminal_;
  std::ostream& messages_;
  std::timed_mutex terminalTurn_;
  std::mutex accountsFileTurn_;
};

}  // namespace vandri::cli
