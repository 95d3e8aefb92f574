#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "core/session/BeijingTime.h"

namespace vandri {

// A latch that ends a pause at once: set by a stop, a quit or a posted command, reset by the
// waiting side once it has looked at why it woke.
class Wakeup {
 public:
  void Notify();
  void Reset();
  bool IsSet() const;
  // Blocks until the latch is set or the steady clock passes `deadline`; true when it was set.
  bool WaitUntil(std::chrono::steady_clock::time_point deadline);
  // Blocks until the latch is set.
  void Wait();

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool set_ = false;
};

// The one source of "now". It never changes the computer's clock: the offset to the game
// server's time is kept here, and every Beijing reading derives from the aligned Unix time.
// Readings and SetServerTime may come from any thread.
class Clock {
 public:
  virtual ~Clock() = default;

  std::int64_t UnixNowMs() const;
  std::int64_t UnixNow() const;
  BeijingTime BeijingNow() const;

  // Aligns this clock with the server's Unix time `serverUnix` as seen right now. A time outside
  // the years a server may report leaves the offset as it was and answers false.
  bool SetServerTime(std::int64_t serverUnix);
  std::int64_t ServerOffsetSeconds() const { return offsetSeconds_.load(); }

  // Pauses for `duration`; returns true at once, ending the pause early, when `wake` is set.
  virtual bool Sleep(std::chrono::milliseconds duration, Wakeup& wake) = 0;

  // The clock's own Unix time in milliseconds, before the server offset: what pauses measure,
  // so that aligning with the server in the middle of one does not stretch or cut it.
  virtual std::int64_t RawUnixMs() const = 0;

  // Milliseconds on a clock that only goes forward, whatever is done to the computer's clock:
  // what lifetimes and rate windows measure.
  virtual std::int64_t SteadyMs() const = 0;

 private:
  std::atomic<std::int64_t> offsetSeconds_{0};
};

class SystemClock final : public Clock {
 public:
  bool Sleep(std::chrono::milliseconds duration, Wakeup& wake) override;

  std::int64_t RawUnixMs() const override;
  std::int64_t SteadyMs() const override;
};

// Time for tests: a pause advances it at once, so a game day of cycles runs in moments.
class VirtualClock final : public Clock {
 public:
  explicit VirtualClock(std::int64_t startUnixMs) : nowMs_(startUnixMs) {}

  void Advance(std::chrono::milliseconds duration) {
    nowMs_ += duration.count();
    steadyMs_ += duration.count();
  }
  // The clock's own reading, before the server offset: what a server sharing it sees.
  std::int64_t VirtualNowMs() const { return nowMs_.load(); }
  // Steps the clock's own reading, as a person or a time service steps the computer's clock; the
  // steady reading does not move.
  void SetRawUnixMs(std::int64_t unixMs) { nowMs_ = unixMs; }
  bool Sleep(std::chrono::milliseconds duration, Wakeup& wake) override;

  std::int64_t RawUnixMs() const override { return nowMs_.load(); }
  std::int64_t SteadyMs() const override { return steadyMs_.load(); }

 private:
  std::atomic<std::int64_t> nowMs_;
  std::atomic<std::int64_t> steadyMs_{0};
};

}  // namespace vandri
