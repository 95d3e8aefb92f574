#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include "cli/SignIn.h"
#include "core/session/Clock.h"

namespace vandri {
class AnswerPageHub;
class CatalogueCache;
struct ChannelOptions;
}  // namespace vandri

namespace vandri::cli {

// What the accounts of one `vandri-cli run` share: the data folder, the hosts, the clock, the
// terminal's sign-in prompts, one read of the catalogues, the answer page and standard output.
struct PlayShared {
  std::filesystem::path folder;
  const ChannelOptions& channel;
  Clock& clock;
  SignIn& signIn;
  CatalogueCache& catalogues;
  AnswerPageHub& answerPage;
  std::mutex& outputTurn;
  std::optional<int> cycles;
  bool json = false;  // the lines and events as JSON objects
  const std::atomic<bool>& interrupted;
  // An account that stops on a failure that may pass (the login service unreachable, a captcha
  // left unanswered, a lost session that could not be signed in again) starts again after a
  // pause, kFirstPause doubling up to kLongestPause, at most kMostRestarts times in a row.
  bool restart = false;
  // Without a terminal and without the answer page, play on all the same (every code cancelled).
  bool withoutPage = false;
};

inline constexpr std::chrono::seconds kFirstPause{30};
inline constexpr std::chrono::minutes kLongestPause{30};
inline constexpr int kMostRestarts = 12;

// One account of `vandri-cli run`, on a thread of its own from the sign-in on, so that a
// captcha at one account's login, or a lost session signing in again, holds no other account.
// The thread signs in with the password field read before, then plays: the account's settings,
// its terminal front, its ledger and log file, its remote side and its engine (DriveEngine).
class AccountPlay {
 public:
  AccountPlay(const PlayShared& shared, std::string qq, std::string passwordField,
              bool rememberPassword);
  // Waits for the thread.
  ~AccountPlay();
  AccountPlay(const AccountPlay&) = delete;
  AccountPlay& operator=(const AccountPlay&) = delete;

  void Start();
  // Waits until the account has stopped; its exit status: DriveEngine's, or 1 when it could
  // not sign in.
  int Wait();

 private:
  // One start after another, while restarting is asked for and worth it.
  int Run();
  // One start: the sign-in and the play, until the account stops.
  struct Outcome {
    int status = 1;
    bool played = false;  // at least one cycle
    bool worthRetrying = false;
  };
  Outcome SignInAndPlay();
  // Throws what the sign-in, the files or the engine throw; `messages` hears the rest.
  int Play(std::ostream& messages, Outcome& outcome);
  // Waits `pause` on the shared clock, or until the program is interrupted.
  void Pause(std::chrono::milliseconds pause) const;

  const PlayShared& shared_;
  std::string qq_;
  std::string prefix_;  // "[qq] ", before each line of the account's
  std::string passwordField_;
  bool rememberPassword_;
  std::thread driver_;
  int status_ = 0;
};

}  // namespace vandri::cli
