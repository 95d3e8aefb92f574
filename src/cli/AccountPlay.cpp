#include "cli/AccountPlay.h"

#include <iostream>

#include "cli/Commands.h"
#include "core/engine/EngineContext.h"
#include "core/ledger/AccountRecords.h"
#include "core/settings/SettingsFiles.h"

namespace vandri::cli {

AccountPlay::AccountPlay(const PlayShared& shared, const std::string& qq, SignedIn session)
    : shared_(shared),
      qq_(qq),
      session_(std::move(session)),
      settings_(SettingsFiles(shared.folder), qq),
      host_(std::cout, std::cerr, shared.signIn, shared.cycles,
            shared.json ? CliHost::Output::kJson : CliHost::Output::kLines),
      records_(OpenRecords(shared.folder, qq, host_, shared.clock)),
      remote_(shared.folder, shared.clock, host_, qq, std::cerr, &shared.answerPage),
      engine_({remote_.Host(), shared.clock, settings_, shared.channel, &shared.catalogues}, qq,
              session_.cookie) {
  settings_.Load();
  host_.ShareOutput(qq, shared.outputTurn);
  host_.SetRemoteAnswers([this](int question) { return remote_.AwaitsRemoteAnswer(question); });
  remote_.Attach(engine_);
}

AccountPlay::~AccountPlay() {
  if (driver_.joinable()) driver_.join();
}

void AccountPlay::Start() {
  driver_ = std::thread([this] {
    status_ =
        DriveEngine(engine_, host_, shared_.signIn, qq_, session_, shared_.interrupted, std::cerr);
  });
}

int AccountPlay::Wait() {
  if (driver_.joinable()) driver_.join();
  return status_;
}

}  // namespace vandri::cli
