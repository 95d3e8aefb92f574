/*
 * Lets several engines share virtual time. Each Sleep registers when it should end and then
 * blocks. Once as many are asleep as there are engines, MoveOnIfAllSleep jumps the clock to the
 * earliest end and wakes everyone due by then. Leave lowers the count, so a stopped engine no
 * longer holds the others back.
 */
#include "support/LockstepClock.h"

#include <algorithm>

namespace vandri::test {

void LockstepClock::Leave() {
  std::lock_guard lock(mutex_);
  --engines_;
  MoveOnIfAllSleep();
}

bool LockstepClock::Sleep(std::chrono::milliseconds duration, Wakeup& wake) {
  if (wake.IsSet()) return true;
  Sleeper me{nowMs_.load() + duration.count(), &wake};
  {
    std::lock_guard lock(mutex_);
    sleepers_.push_back(&me);
    MoveOnIfAllSleep();
  }
  // Set by this clock when the pause is over, or by a command or a quit before that.
  wake.Wait();
  std::lock_guard lock(mutex_);
  std::erase(sleepers_, &me);
  // True when a command or quit woke it before the clock reached its end.
  return nowMs_.load() < me.untilMs;
}

void LockstepClock::MoveOnIfAllSleep() {
  if (sleepers_.empty() || static_cast<int>(sleepers_.size()) < engines_) return;
  const auto earliest =
      std::min_element(sleepers_.begin(), sleepers_.end(),
                       [](const Sleeper* a, const Sleeper* b) { return a->untilMs < b->untilMs; });
  // The step can be zero or less when that end has already passed; the time then stays where it
  // is.
  const std::int64_t step = (*earliest)->untilMs - nowMs_.load();
  if (step > 0) {
    nowMs_ += step;
    steadyMs_ += step;
  }
  std::erase_if(sleepers_, [this](Sleeper* sleeper) {
    if (sleeper->untilMs > nowMs_.load()) return false;
    sleeper->wake->Notify();
    return true;
  });
}

}  // namespace vandri::test
