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
      passwordField_(std::move(passwordField)),
      rememberPassword_(rememberPassword) {}

AccountPlay::~AccountPlay() {
  if (driver_.joinable()) driver_.join();
}

void AccountPlay::Start() {
  driver_ = std::thread([this] { status_ = SignInAndPlay(); });
}

int AccountPlay::Wait() {
  if (driver_.joinable()) driver_.join();
  return status_;
}

// Whatever goes wrong stops this account alone: a file that cannot be read says so and ends
// its thread, never the program.
int AccountPlay::SignInAndPlay() {
  const std::string prefix = "[" + qq_ + "] ";
  std::ostringstream messages;
  int status = 1;
  try {
    status = Play(prefix, messages);
  } catch (const std::exception& e) {
    messages << "vandri-cli: " << prefix << e.what() << "\n";
  }
  const std::lock_guard turn(shared_.outputTurn);
  std::cerr << messages.str() << std::flush;
  return status;
}

int AccountPlay::Play(const std::string& prefix, std::ostream& messages) {
  const SignedIn session = shared_.signIn.Complete(qq_, passwordField_, rememberPassword_, prefix);
  SettingsStore settings(SettingsFiles(shared_.folder), qq_);
  settings.Load();
  CliHost host(std::cout, std::cerr, shared_.signIn, shared_.cycles,
               shared_.json ? CliHost::Output::kJson : CliHost::Output::kLines);
  host.ShareOutput(qq_, shared_.outputTurn);
  // Outliving the engine that feeds them.
  const auto records = OpenRecords(shared_.folder, qq_, host, shared_.clock);
  RemoteFront remote(shared_.folder, shared_.clock, host, qq_, std::cerr, &shared_.answerPage);
  host.SetRemoteAnswers([&remote](int question) { return remote.AwaitsRemoteAnswer(question); });
  Engine engine({remote.Host(), shared_.clock, settings, shared_.channel, &shared_.catalogues}, qq_,
                session.cookie);
  remote.Attach(engine);
  return DriveEngine(engine, host, shared_.signIn, qq_, session, shared_.interrupted, messages,
                     prefix);
}

}  // namespace vandri::cli
