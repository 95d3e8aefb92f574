/*
 * Implements the wake latch and the clocks. A Wakeup guards its flag with a mutex and wakes every
 * waiter on Notify. Clock adds a whole-second server offset to a subclass's raw reading.
 * SystemClock reads the real clocks, and VirtualClock makes each pause advance time at once.
 */
#include "core/session/Clock.h"

namespace vandri {

void Wakeup::Notify() {
  {
    std::lock_guard lock(mutex_);
    set_ = true;
  }
  // The predicate rechecks the flag, so a spurious wake goes back to waiting.
  changed_.notify_all();
}

void Wakeup::Reset() {
  std::lock_guard lock(mutex_);
  set_ = false;
}

bool Wakeup::IsSet() const {
  std::lock_guard lock(mutex_);
  return set_;
}

bool Wakeup::WaitUntil(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  return changed_.wait_until(lock, deadline, [this] { return set_; });
}

void Wakeup::Wait() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return set_; });
}

std::int64_t Clock::UnixNowMs() const {
  return RawUnixMs() + offsetSeconds_.load() * 1000;
}

std::int64_t Clock::UnixNow() const {
  return FloorDiv(UnixNowMs(), 1000);
}

BeijingTime Clock::BeijingNow() const {
  return UnixToBeijing(UnixNow());
}

bool Clock::SetServerTime(std::int64_t serverUnix) {
  if (!IsServerTime(serverUnix)) return false;
  // Only whole seconds are kept: a server time of 1000 seen at a raw 995.7 s floors to 995 and
  // stores an offset of 5.
  offsetSeconds_ = serverUnix - FloorDiv(RawUnixMs(), 1000);
  return true;
}

bool SystemClock::Sleep(std::chrono::milliseconds duration, Wakeup& wake) {
  return wake.WaitUntil(std::chrono::steady_clock::now() + duration);
}

std::int64_t SystemClock::RawUnixMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t SystemClock::SteadyMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool VirtualClock::Sleep(std::chrono::milliseconds duration, Wakeup& wake) {
  // A set latch ends the pause without moving time; otherwise time jumps by the whole duration.
  if (wake.IsSet()) return true;
  Advance(duration);
  return false;
}

}  // namespace vandri
