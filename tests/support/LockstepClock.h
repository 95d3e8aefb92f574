#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "core/session/Clock.h"

namespace vandri::test {

// Virtual time for several engines in one process. A pause ends only once every engine of the
// run is pausing; time then jumps to the earliest end among their pauses. So each engine sees
// the times it would see alone, however the threads are scheduled, where a plain VirtualClock
// moves on by every engine's pauses at once.
class LockstepClock final : public Clock {
 public:
  LockstepClock(std::int64_t startUnixMs, int engines) : nowMs_(startUnixMs), engines_(engines) {}

  // One engine has stopped for good (on its own thread, after its last pause): the others no
  // longer wait for it.
  void Leave();
  std::int64_t VirtualNowMs() const { return nowMs_.load(); }

  bool Sleep(std::chrono::milliseconds duration, Wakeup& wake) override;
  std::int64_t RawUnixMs() const override { return nowMs_.load(); }
  std::int64_t SteadyMs() const override { return steadyMs_.load(); }

 private:
  struct Sleeper {
    std::int64_t untilMs;
    Wakeup* wake;
  };
  // Lock held: when every engine sleeps, moves to the earliest end and wakes whoever it ends.
  void MoveOnIfAllSleep();

  std::mutex mutex_;
  std::vector<Sleeper*> sleepers_;
  std::atomic<std::int64_t> nowMs_;
  std::atomic<std::int64_t> steadyMs_{0};
  int engines_;
};

}  // namespace vandri::test
