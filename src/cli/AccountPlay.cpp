/*
 * Runs one account through a phase machine guarded by mutex_. Begin and SignInAndPlay take it from
 * signing in to playing. Look, called by the supervisor, polls the interrupt flag and the host's
 * events and posts End or SignInAgain to the pool. End tears down the start's Playing, and
 * AfterStart either stops or sets a pause that a later Look turns into a new sign-in. The pool
 * tasks change phase_ under the mutex, then call Wake so the supervisor looks again.
 */
#include "cli/AccountPlay.h"

#include <iostream>
#include <sstream>

#include "cli/AccountsSupervisor.h"
#include "cli/CliHost.h"
#include "cli/Commands.h"
#include "cli/RemoteFront.h"
#include "core/engine/Engine.h"
#include "core/engine/EngineContext.h"
#include "core/ledger/AccountRecords.h"
#include "core/settings/SettingsFiles.h"
#include "core/settings/SettingsStore.h"

namespace vandri::cli {

struct AccountPlay::Playing {
  // Said once the start has ended, in one piece.
  std::ostringstream messages;
  // Set by a retryable sign-in error or the missing-page check; End hands it to AfterStart.
  bool worthRetrying = false;
  SignedIn session;
  // Each outliving what is made after it: the engine goes first.
  std::unique_ptr<SettingsStore> settings;
  std::unique_ptr<CliHost> host;
  std::unique_ptr<AccountRecords> records;
  std::unique_ptr<RemoteFront> remote;
  std::unique_ptr<Engine> engine;
};

AccountPlay::AccountPlay(const PlayShared& shared, std::string qq, std::string passwordField,
                         bool rememberPassword)
    : shared_(shared),
      qq_(std::move(qq)),
      prefix_("[" + qq_ + "] "),
      passwordField_(std::move(passwordField)),
      rememberPassword_(rememberPassword) {}

AccountPlay::~AccountPlay() {
  // A supervisor that Start made and that is still running is waited for, so its pool tasks do not
  // outlive this object.
  if (own_) Wait();
}

void AccountPlay::Start() {
  own_ = std::make_unique<AccountsSupervisor>(shared_, std::vector<AccountPlay*>{this});
}

int AccountPlay::Wait() {
  if (!own_) return status_;
  // own_ supervises only this account, so Run's result holds one status.
  const int status = own_->Run().front();
  // With own_ gone, a later Wait or the destructor returns status_ without running again.
  own_.reset();
  return status;
}

void AccountPlay::Begin(AccountsSupervisor& supervisor) {
  supervisor_ = &supervisor;
  {
    std::lock_guard lock(mutex_);
    // The phase is set before posting, so a Look that runs before the task sees signing in and
    // does nothing.
    phase_ = Phase::kSigningIn;
  }
  supervisor.Pool().Post([this] { SignInAndPlay(); });
}

std::optional<int> AccountPlay::Look(std::optional<std::int64_t>& nextStart) {
  std::lock_guard lock(mutex_);
  switch (phase_) {
    case Phase::kStopped:
      return status_;
    case Phase::kPlaying:
      // Moving to ending first keeps later looks from posting End twice; End(130) then runs on the
      // pool.
      if (shared_.interrupted) {
        phase_ = Phase::kEnding;
        playing_->engine->RequestQuit();
        supervisor_->Pool().Post([this] { End(130); });
        break;
      }
      // A zero timeout makes this a poll, so Look never blocks the supervisor.
      switch (playing_->host->WaitForEvent(std::chrono::milliseconds(0))) {
        case CliHost::Event::kNone:
          break;
        case CliHost::Event::kDone:
          phase_ = Phase::kEnding;
          supervisor_->Pool().Post([this] { End(0); });
          break;
        case CliHost::Event::kSessionLost:
          phase_ = Phase::kSigningInAgain;
          supervisor_->Pool().Post([this] { SignInAgain(); });
          break;
      }
      break;
    case Phase::kPausing:
      if (shared_.interrupted) {
        phase_ = Phase::kStopped;
        status_ = 130;
        return status_;
      }
      if (shared_.clock.RawUnixMs() >= restartAt_) {
        phase_ = Phase::kSigningIn;
        supervisor_->Pool().Post([this] { SignInAndPlay(); });
      } else {
        // Keeps the earliest restart among accounts: nextStart 5000 with restartAt_ 3000 gives
        // 3000; an empty nextStart gives restartAt_.
        nextStart = std::min(nextStart.value_or(restartAt_), restartAt_);
      }
      break;
    case Phase::kSigningIn:
    case Phase::kSigningInAgain:
    case Phase::kEnding:
      break;
  }
  return std::nullopt;
}

// Whatever goes wrong stops this account alone: a file that cannot be read says so and ends
// its start, never the program.
void AccountPlay::SignInAndPlay() {
  auto playing = std::make_unique<Playing>();
  // The status starts at 1, so any exception from SetUp ends the start with status 1.
  std::optional<int> ended = 1;
  try {
    ended = SetUp(*playing);
  } catch (const SignInError& e) {
    playing->messages << "vandri-cli: " << prefix_ << e.what() << "\n";
    playing->worthRetrying = e.worthRetrying;
  } catch (const std::exception& e) {
    playing->messages << "vandri-cli: " << prefix_ << e.what() << "\n";
  }
  {
    std::lock_guard lock(mutex_);
    // playing_ is stored even on failure, because End takes it from there for its messages.
    playing_ = std::move(playing);
    // Only a start whose engine runs becomes playing; any other start ends at once on this pool
    // thread.
    if (!ended) phase_ = Phase::kPlaying;
  }
  if (ended) {
    End(*ended);
  } else {
    supervisor_->Wake();
  }
}

std::optional<int> AccountPlay::SetUp(Playing& playing) {
  playing.session = shared_.signIn.Complete(qq_, passwordField_, rememberPassword_, prefix_);
  playing.settings = std::make_unique<SettingsStore>(SettingsFiles(shared_.folder), qq_);
  playing.settings->Load();
  playing.host =
      std::make_unique<CliHost>(std::cout, std::cerr, shared_.signIn, shared_.cycles,
                                shared_.json ? CliHost::Output::kJson : CliHost::Output::kLines);
  CliHost& host = *playing.host;
  host.ShareOutput(qq_, shared_.outputTurn);
  // Outliving the engine that feeds them.
  playing.records = OpenRecords(shared_.folder, qq_, host, shared_.clock);
  playing.remote = std::make_unique<RemoteFront>(shared_.folder, shared_.clock, host, qq_,
                                                 std::cerr, &shared_.answerPage);
  RemoteFront& remote = *playing.remote;
  // Without a terminal, a page that cannot listen (its port taken, say) leaves every code
  // unanswered; the next start may find it free.
  if (!shared_.signIn.HasTerminal() && !remote.HasPage() && !shared_.withoutPage) {
    playing.messages << "vandri-cli: " << prefix_
                     << "stops: there is no terminal, and the answer page is not listening\n";
    playing.worthRetrying = true;
    return 1;
  }
  host.SetRemoteAnswers([&remote](int question) { return remote.AwaitsRemoteAnswer(question); });
  playing.engine =
      std::make_unique<Engine>(EngineContext{remote.Host(), shared_.clock, *playing.settings,
                                             shared_.channel, &shared_.catalogues},
                               qq_, playing.session.cookie);
  remote.Attach(*playing.engine);
  // The host's events wake the supervisor, whose Look then reads them.
  host.OnEvent([this] { supervisor_->Wake(); });
  LaunchEngine(*playing.engine, host);
  return std::nullopt;
}

void AccountPlay::SignInAgain() {
  // The pointer is used outside the lock: Look posts nothing while signing in again, so no End can
  // take playing_ away meanwhile.
  Playing* playing = nullptr;
  {
    std::lock_guard lock(mutex_);
    playing = playing_.get();
  }
  if (!SignInAfterLoss(*playing->engine, shared_.signIn, qq_, playing->session, playing->messages,
                       prefix_, &playing->worthRetrying)) {
    // A failed sign-in after a lost session ends with status 2.
    End(2);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    phase_ = Phase::kPlaying;
  }
  supervisor_->Wake();
}

void AccountPlay::End(int status) {
  std::unique_ptr<Playing> playing;
  {
    std::lock_guard lock(mutex_);
    playing = std::move(playing_);
  }
  bool played = false;
  // No engine means the start failed before one was made: nothing to quit, and played stays false.
  if (playing->engine) {
    playing->engine->Quit();
    played = playing->host->CyclesDone() > 0;
  }
  const bool worthRetrying = playing->worthRetrying;
  const std::string messages = playing->messages.str();
  // The flag and messages are copied out first, since the start's objects are destroyed here,
  // before anything is printed.
  playing.reset();
  {
    // outputTurn keeps the whole block of messages together against other accounts' output.
    const std::lock_guard turn(shared_.outputTurn);
    std::cerr << messages << std::flush;
  }
  AfterStart(status, played, worthRetrying);
  supervisor_->Wake();
}

void AccountPlay::AfterStart(int status, bool played, bool worthRetrying) {
  // Stops for good when restarts are off, the start succeeded, the failure is not worth retrying,
  // or Ctrl-C was seen.
  if (!shared_.restart || status == 0 || !worthRetrying || shared_.interrupted) {
    std::lock_guard lock(mutex_);
    status_ = status;
    phase_ = Phase::kStopped;
    return;
  }
  // A start that played a cycle begins the count again.
  failures_ = played ? 1 : failures_ + 1;
  // The 13th failed start in a row gives up.
  const bool givesUp = failures_ > kMostRestarts;
  // Pause = 30 s × 2^(failures − 1), capped at 30 min: 1 gives 30 s, 6 gives 960 s, and 7 (1920 s)
  // is capped to 1800 s. The shift is capped at 16 so it stays within int.
  const auto pause = std::min<std::chrono::milliseconds>(
      kFirstPause * (1 << std::min(failures_ - 1, 16)), kLongestPause);
  {
    const std::lock_guard turn(shared_.outputTurn);
    if (givesUp) {
      std::cerr << "vandri-cli: " << prefix_ << "stops after " << kMostRestarts
                << " starts in a row that failed\n";
    } else {
      std::cerr << "vandri-cli: " << prefix_ << "starts again in "
                << std::chrono::duration_cast<std::chrono::seconds>(pause).count() << " s\n";
    }
  }
  std::lock_guard lock(mutex_);
  status_ = status;
  if (givesUp) {
    phase_ = Phase::kStopped;
  } else {
    phase_ = Phase::kPausing;
    // restartAt_ is measured on the same raw clock that Look compares against.
    restartAt_ = shared_.clock.RawUnixMs() + pause.count();
  }
}

}  // namespace vandri::cli
