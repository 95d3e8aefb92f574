#include "cli/AccountsSupervisor.h"

#include <algorithm>
#include <optional>

#include "cli/AccountPlay.h"

namespace vandri::cli {
namespace {

// Sign-ins side by side at first; one that waits (a captcha, a slow login service) gets a
// thread more once another has waited this long behind it.
constexpr std::size_t kSignInThreads = 4;
constexpr std::chrono::milliseconds kSignInPatience{500};
// How soon Ctrl-C is seen, and the step of a pause before a start again.
constexpr std::chrono::milliseconds kLook{100};
constexpr std::chrono::milliseconds kPauseStep{200};

}  // namespace

AccountsSupervisor::AccountsSupervisor(const PlayShared& shared, std::vector<AccountPlay*> plays)
    : shared_(shared),
      plays_(std::move(plays)),
      pool_("vandri-signin", kSignInThreads, kSignInPatience) {}

std::vector<int> AccountsSupervisor::Run() {
  for (AccountPlay* play : plays_) play->Begin(*this);
  std::vector<std::optional<int>> statuses(plays_.size());
  for (;;) {
    wakeup_.Reset();
    pool_.Unstick();
    std::optional<std::int64_t> nextStart;
    bool allStopped = true;
    for (std::size_t i = 0; i < plays_.size(); ++i) {
      if (!statuses[i]) statuses[i] = plays_[i]->Look(nextStart);
      allStopped = allStopped && statuses[i].has_value();
    }
    if (allStopped) break;
    if (nextStart) {
      // A pause is measured on the shared clock (a test's passes at once); its steps let
      // Ctrl-C end it within a moment.
      const std::chrono::milliseconds left{
          std::max<std::int64_t>(*nextStart - shared_.clock.RawUnixMs(), 0)};
      shared_.clock.Sleep(std::min(left, kPauseStep), wakeup_);
    } else {
      wakeup_.WaitUntil(std::chrono::steady_clock::now() + kLook);
    }
  }
  std::vector<int> result;
  for (const auto& status : statuses) result.push_back(*status);
  return result;
}

}  // namespace vandri::cli
