#include "cli/RemoteFront.h"

#include <mutex>

#include "core/engine/UnitCardThread.h"
#include "core/remote/RemoteSettings.h"

namespace vandri::cli {

RemoteFront::RemoteFront(const std::filesystem::path& folder, Clock& clock, EngineHost& front,
                         const std::string& account, std::ostream& messages)
    : front_(front) {
  RemoteSettings settings;
  try {
    settings = RemoteSettingsFile(folder).Load();
  } catch (const RemoteSettingsError& error) {
    messages << "vandri-cli: remote.json is not used: " << error.what() << "\n";
    return;
  }
  auto log = [&front, &clock](const std::string& text) {
    front.AddLog(LogEntry{0, clock.BeijingNow(), text});
  };
  if (settings.HasChannels()) {
    notifier_ = std::make_unique<Notifier>(clock, log);
    for (auto& channel : MakeNoticeChannels(settings)) notifier_->AddChannel(std::move(channel));
  }
  if (settings.pageEnabled) {
    page_ = std::make_unique<RemoteAnswers>(
        clock,
        [this](EngineCommand command) {
          if (TCardThread* engine = engine_.load()) engine->Post(std::move(command));
        },
        [this](std::uint64_t id) {
          TCardThread* engine = engine_.load();
          return engine != nullptr ? engine->LogAfter(id) : std::vector<LogEntry>{};
        },
        log);
    try {
      page_->Start(settings.page);
    } catch (const std::runtime_error& error) {
      messages << "vandri-cli: " << error.what() << "\n";
      page_.reset();
    }
  }
  if (notifier_ || page_) {
    remote_ = std::make_unique<RemoteHost>(front, account, page_.get(), notifier_.get());
  }
}

// The page goes first, so that no answer reaches an engine that is gone (it stopped serving
// already when the engine stopped); what is queued for the phone is still sent.
RemoteFront::~RemoteFront() {
  page_.reset();
}

int RemoteTest(const std::filesystem::path& folder, Clock& clock, std::ostream& out,
               std::ostream& messages) {
  RemoteSettings settings;
  try {
    settings = RemoteSettingsFile(folder).Load();
  } catch (const RemoteSettingsError& error) {
    messages << "vandri-cli: " << error.what() << "\n";
    return 1;
  }
  if (!settings.HasChannels()) {
    messages << "vandri-cli: " << RemoteSettingsFile(folder).Path().string()
             << " has no notification channel\n";
    return 1;
  }
  std::mutex mutex;
  int failures = 0;
  {
    Notifier notifier(clock, [&](const std::string& text) {
      std::lock_guard lock(mutex);
      ++failures;
      out << text << std::endl;
    });
    for (auto& channel : MakeNoticeChannels(settings)) notifier.AddChannel(std::move(channel));
    notifier.Send(TestNotice(""));
    notifier.WaitIdle();
  }
  if (failures == 0) out << "sent a test notice over every channel" << std::endl;
  return failures == 0 ? 0 : 1;
}

}  // namespace vandri::cli
