/*
 * Sends one test notice through a short-lived Notifier built from the settings' channels, and
 * gathers the failure line of each channel that gives up.
 */
#include "core/remote/NoticeTrial.h"

#include <mutex>

#include "core/remote/Notifier.h"

namespace vandri {

std::vector<std::string> SendTrialNotice(const RemoteSettings& settings, Clock& clock,
                                         const std::string& account) {
  std::mutex mutex;
  std::vector<std::string> failures;
  {
    // Failure lines arrive on worker threads, so the vector is guarded.
    Notifier notifier(clock, [&](const std::string& text) {
      std::lock_guard lock(mutex);
      failures.push_back(text);
    });
    for (auto& channel : MakeNoticeChannels(settings)) notifier.AddChannel(std::move(channel));
    notifier.Send(TestNotice(account));
    // Leaving the block destroys the Notifier and joins its workers, so no callback touches
    // `failures` after it is returned.
    notifier.WaitIdle();
  }
  return failures;
}

}  // namespace vandri
