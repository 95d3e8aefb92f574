#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>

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

class AccountsSupervisor;
class CliHost;
class RemoteFront;

// One account of `vandri-cli run`: it signs in with the password field read before, then plays
// (the account's settings, its terminal front, its ledger and log file, its remote side and its
// engine), and starts again after a pause when that is asked for and worth it. It has no thread
// of its own: its sign-ins, setting up and closing run on the supervisor's pool, so that a
// captcha at one account's login, or a lost session signing in again, holds no other account,
// and the supervisor takes its engine's events and times its pauses.
class AccountPlay {
 public:
  AccountPlay(const PlayShared& shared, std::string qq, std::string passwordField,
              bool rememberPassword);
  // Waits until the account has stopped when it was started alone.
  ~AccountPlay();
  AccountPlay(const AccountPlay&) = delete;
  AccountPlay& operator=(const AccountPlay&) = delete;

  // Plays this account alone, with a supervisor of its own.
  void Start();
  // Waits until the account has stopped; its exit status: DriveEngine's, or 1 when it could
  // not sign in.
  int Wait();

  // The supervisor's side: the first start, and a look at what is due, from its thread. Look
  // answers the exit status once the account has stopped, and lowers `nextStart` (a reading of
  // the clock's RawUnixMs) to the end of a pause under way.
  void Begin(AccountsSupervisor& supervisor);
  std::optional<int> Look(std::optional<std::int64_t>& nextStart);

 private:
  enum class Phase { kSigningIn, kPlaying, kSigningInAgain, kEnding, kPausing, kStopped };
  // What one start holds, made in this order on the pool and ended in the reverse one.
  struct Playing;

  // One start, on the pool: the sign-in and the setting up; then the engine plays.
  void SignInAndPlay();
  // Nothing once the engine plays, else the start's exit status; throws what the sign-in, the
  // files or the engine throw.
  std::optional<int> SetUp(Playing& playing);
  // On the pool, after a lost session.
  void SignInAgain();
  // On the pool: the start's end, its messages, and whether to start again.
  void End(int status);
  // Whether to start again, after a pause.
  void AfterStart(int status, bool played, bool worthRetrying);

  const PlayShared& shared_;
  std::string qq_;
  std::string prefix_;  // "[qq] ", before each line of the account's
  std::string passwordField_;
  bool rememberPassword_;
  AccountsSupervisor* supervisor_ = nullptr;
  std::unique_ptr<AccountsSupervisor> own_;  // when it plays alone

  std::mutex mutex_;
  Phase phase_ = Phase::kSigningIn;
  std::unique_ptr<Playing> playing_;
  int failures_ = 0;  // starts in a row that failed
  std::int64_t restartAt_ = 0;
  int status_ = 0;
};

}  // namespace vandri::cli
