/*
 * Tests the clock through VirtualClock, whose time moves only by Advance and Sleep, and
 * SystemClock, which reads real time. SetServerTime stores a whole-second offset from the source
 * instead of changing it, and every reading, BeijingNow included, adds it. Sleep returns true when
 * a Wakeup was notified, and then the virtual clock does not move; SetServerTime refuses
 * out-of-range values and keeps the earlier offset.
 */
#include <gtest/gtest.h>

#include <limits>
#include <thread>

#include "core/session/Clock.h"

namespace vandri {
namespace {

using namespace std::chrono_literals;

TEST(Clock, ServerOffsetAlignsWithoutTouchingTheSource) {
  VirtualClock clock(1'000'000'500);  // 1000000.5 s
  EXPECT_EQ(clock.UnixNow(), 1'000'000);
  // The source reads 1,000,000.5 s; the offset is 1,000,060 − 1,000,000 = 60 whole seconds, so the
  // half second survives in UnixNowMs.
  clock.SetServerTime(1'000'060);
  EXPECT_EQ(clock.ServerOffsetSeconds(), 60);
  EXPECT_EQ(clock.UnixNow(), 1'000'060);
  EXPECT_EQ(clock.UnixNowMs(), 1'000'060'500);
  clock.Advance(1500ms);
  // 1,000,000.5 + 60 + 1.5 = 1,000,062.0 s.
  EXPECT_EQ(clock.UnixNow(), 1'000'062);
}

TEST(Clock, BeijingReadingFollowsTheAlignedTime) {
  VirtualClock clock(0);
  clock.SetServerTime(1295485503);
  EXPECT_EQ(FormatStamp(clock.BeijingNow()), "2011/01/20 09:05:03");
}

TEST(VirtualClock, SleepAdvancesAtOnceUnlessWoken) {
  VirtualClock clock(0);
  Wakeup wake;
  EXPECT_FALSE(clock.Sleep(10s, wake));
  EXPECT_EQ(clock.UnixNow(), 10);
  wake.Notify();
  // A notified Wakeup ends the sleep at once without advancing; after Reset the next sleep runs
  // its full second.
  EXPECT_TRUE(clock.Sleep(300s, wake));
  EXPECT_EQ(clock.UnixNow(), 10);
  wake.Reset();
  EXPECT_FALSE(clock.Sleep(1s, wake));
  EXPECT_EQ(clock.UnixNow(), 11);
}

TEST(SystemClock, AWakeupEndsALongSleepAtOnce) {
  SystemClock clock;
  Wakeup wake;
  std::thread waker([&] { wake.Notify(); });
  // An hour-long pause that only a wake-up can end: the test finishes only if it does.
  EXPECT_TRUE(clock.Sleep(std::chrono::hours(1), wake));
  waker.join();
}

TEST(SystemClock, ReadsTheSystemTime) {
  SystemClock clock;
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  EXPECT_LE(std::abs(clock.UnixNow() - now), 1);
  clock.SetServerTime(now + 3600);
  EXPECT_LE(std::abs(clock.UnixNow() - (now + 3600)), 1);
}

TEST(Clock, AServerTimeNoServerGivesLeavesTheOffsetAsItWas) {
  VirtualClock clock(1'700'000'000'000);
  ASSERT_TRUE(clock.SetServerTime(1'700'000'100));
  // A negative time, 4,133,980,800 and both int64 extremes are each refused, and the offset of 100
  // stays.
  for (const std::int64_t t :
       {std::int64_t{-1}, std::int64_t{4'133'980'800}, std::numeric_limits<std::int64_t>::max(),
        std::numeric_limits<std::int64_t>::min()}) {
    EXPECT_FALSE(clock.SetServerTime(t)) << t;
    EXPECT_EQ(clock.ServerOffsetSeconds(), 100) << t;
  }
  EXPECT_EQ(clock.UnixNow(), 1'700'000'100);
}

}  // namespace
}  // namespace vandri
