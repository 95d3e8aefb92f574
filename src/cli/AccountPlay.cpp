#include "cli/AccountPlay.h"

#include <iostream>
#include <sstream>

#include "cli/CliHost.h"
#include "cli/Commands.h"
#include "cli/RemoteFront.h"
#include "core/engine/Engine.h"
#include "core/engine/EngineContext.h"
#include "core/ledger/AccountRecords.h"
#include "core/settings/SettingsFiles.h"
#include "core/settings/SettingsStore.h"

namespace vandri::cli {

AccountPlay::AccountPlay(const PlayShared& shared, std::string qq, std::string passwordField,
                         bool rememberPassword)
    : shared_(shared),
      qq_(std::move(qq)),
      prefix_("[" + qq_ + "] "),
      passwordField_(std::move(passwordField)),
      rememberPassword_(rememberPassword) {}

AccountPlay::~AccountPlay() {
  if (driver_.joinable()) driver_.join();
}

void AccountPlay::Start() {
  driver_ = std::thread([this] { status_ = Run(); });
}

int AccountPlay::Wait() {
  if (driver_.joinable()) driver_.join();
  return status_;
}

int AccountPlay::Run() {
  int failures = 0;
  for (;;) {
    const Outcome outcome = SignInAndPlay();
    if (!shared_.restart || outcome.status == 0 || !outcome.worthRetrying || shared_.interrupted) {
      return outcome.status;
    }
    // A start that played a cycle begins the count again.
    failures = outcome.played ? 1 : failures + 1;
    const bool givesUp = failures > kMostRestarts;
    const auto pause = std::min<std::chrono::milliseconds>(
        kFirstPause * (1 << std::min(failures - 1, 16)), kLongestPause);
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
    if (givesUp) return outcome.status;
    Pause(pause);
    if (shared_.interrupted) return 130;
  }
}

void AccountPlay::Pause(std::chrono::milliseconds pause) const {
  // In short steps, so that Ctrl-C ends the pause within a moment.
  constexpr std::chrono::milliseconds kStep{200};
  Wakeup never;
  for (auto left = pause; left.count() > 0 && !shared_.interrupted; left -= kStep) {
    shared_.clock.Sleep(std::min(left, kStep), never);
  }
}

// Whatever goes wrong stops this account alone: a file that cannot be read says so and ends
// its thread, never the program.
AccountPlay::Outcome AccountPlay::SignInAndPlay() {
  std::ostringstream messages;
  Outcome outcome;
  try {
    outcome.status = Play(messages, outcome);
  } catch (const SignInError& e) {
    messages << "vandri-cli: " << prefix_ << e.what() << "\n";
    outcome.worthRetrying = e.worthRetrying;
  } catch (const std::exception& e) {
    messages << "vandri-cli: " << prefix_ << e.what() << "\n";
  }
  const std::lock_guard turn(shared_.outputTurn);
  std::cerr << messages.str() << std::flush;
  return outcome;
}

int AccountPlay::Play(std::ostream& messages, Outcome& outcome) {
  const SignedIn session = shared_.signIn.Complete(qq_, passwordField_, rememberPassword_, prefix_);
  SettingsStore settings(SettingsFiles(shared_.folder), qq_);
  settings.Load();
  CliHost host(std::cout, std::cerr, shared_.signIn, shared_.cycles,
               shared_.json ? CliHost::Output::kJson : CliHost::Output::kLines);
  host.ShareOutput(qq_, shared_.outputTurn);
  // Outliving the engine that feeds them.
  const auto records = OpenRecords(shared_.folder, qq_, host, shared_.clock);
  RemoteFront remote(shared_.folder, shared_.clock, host, qq_, std::cerr, &shared_.answerPage);
  // Without a terminal, a page that cannot listen (its port taken, say) leaves every code
  // unanswered; the next start may find it free.
  if (!shared_.signIn.HasTerminal() && !remote.HasPage() && !shared_.withoutPage) {
    messages << "vandri-cli: " << prefix_
             << "stops: there is no terminal, and the answer page is not listening\n";
    outcome.worthRetrying = true;
    return 1;
  }
  host.SetRemoteAnswers([&remote](int question) { return remote.AwaitsRemoteAnswer(question); });
  Engine engine({remote.Host(), shared_.clock, settings, shared_.channel, &shared_.catalogues}, qq_,
                session.cookie);
  remote.Attach(engine);
  const int status = DriveEngine(engine, host, shared_.signIn, qq_, session, shared_.interrupted,
                                 messages, prefix_, &outcome.worthRetrying);
  outcome.played = host.CyclesDone() > 0;
  return status;
}

}  // namespace vandri::cli
