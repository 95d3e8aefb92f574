/*
 * Checks how Unix seconds, BeijingTime values holding Unix milliseconds in unixMs, and CivilTime
 * fields of the Beijing wall clock, eight hours ahead of UTC, convert into each other.
 * BeijingToUnix rounds milliseconds to seconds half to even, while FormatStamp truncates to the
 * second. Days are compared on the Beijing calendar, and int64 extremes are clamped to years 1 and
 * 9999.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/session/BeijingTime.h"

namespace vandri {
namespace {

TEST(BeijingTime, UnixTimeAndBeijingWallClock) {
  EXPECT_EQ(BeijingCivil(UnixToBeijing(0)), (CivilTime{1970, 1, 1, 8, 0, 0, 0}));
  EXPECT_EQ(BeijingToUnix(BeijingFromCivil({1970, 1, 1, 8, 0, 0, 0})), 0);
  // Beijing midnight of the epoch day is eight hours before Unix zero: 8 × 3600 × 1000 =
  // 28,800,000 ms.
  EXPECT_EQ(BeijingFromCivil({1970, 1, 1, 0, 0, 0, 0}).unixMs, -28'800'000);

  // 2011-01-20 09:05:03 Beijing is 01:05:03 UTC.
  const std::int64_t unix = 1295485503;
  EXPECT_EQ(BeijingCivil(UnixToBeijing(unix)), (CivilTime{2011, 1, 20, 9, 5, 3, 0}));
  // The values include a negative second and one beyond the 32-bit range; each must come back
  // exactly.
  for (std::int64_t s : {-1LL, 0LL, 1LL, 59LL, 86399LL, 1700000000LL, 4102444799LL}) {
    EXPECT_EQ(BeijingToUnix(UnixToBeijing(s)), s) << s;
  }
  const CivilTime samples[] = {
      {1899, 12, 30, 0, 0, 0, 0}, {2000, 2, 29, 23, 59, 59, 999}, {2026, 12, 15, 12, 30, 0, 0}};
  for (const auto& c : samples) EXPECT_EQ(BeijingCivil(BeijingFromCivil(c)), c);
}

TEST(BeijingTime, BeijingToUnixRoundsHalfToEven) {
  // 337.5 s ties and goes to the even 338, 1012.5 s goes down to 1012, -1.5 s to -2 and -0.5 s to
  // 0, while -501 ms is past the tie and becomes -1.
  const std::pair<std::int64_t, std::int64_t> cases[] = {
      {337'500, 338}, {1'012'500, 1012}, {600, 1}, {499, 0}, {-500, 0}, {-1'500, -2}, {-501, -1}};
  for (const auto& [ms, seconds] : cases) {
    EXPECT_EQ(BeijingToUnix(BeijingTime{ms}), seconds) << ms;
  }
}

TEST(BeijingTime, SameDayFollowsTheBeijingCalendar) {
  // Beijing midnight is 16:00 UTC of the day before.
  const BeijingTime lastOfDay = BeijingFromCivil({2023, 11, 14, 23, 59, 59, 999});
  const BeijingTime midnight = BeijingFromCivil({2023, 11, 15, 0, 0, 0, 0});
  EXPECT_FALSE(SameBeijingDay(lastOfDay, midnight));
  EXPECT_TRUE(SameBeijingDay(midnight, BeijingFromCivil({2023, 11, 15, 23, 59, 59, 999})));
}

TEST(FormatStamp, BothForms) {
  const BeijingTime t = BeijingFromCivil({2011, 1, 20, 9, 5, 3, 0});
  EXPECT_EQ(FormatStamp(t, StampForm::kSlash), "2011/01/20 09:05:03");
  EXPECT_EQ(FormatStamp(t, StampForm::kHyphen), "2011-01-20 09:05:03");
  EXPECT_EQ(FormatStamp(t), "2011/01/20 09:05:03");
  // A clock shows the second it is in until the next one begins.
  EXPECT_EQ(FormatStamp(BeijingTime{t.unixMs + 999}), "2011/01/20 09:05:03");
  EXPECT_EQ(FormatStamp(BeijingTime{t.unixMs - 1}), "2011/01/20 09:05:02");
}

// Values from outside are held within the calendar, not carried into an overflow.
TEST(BeijingTime, ExtremeValuesStayWithinTheCalendar) {
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  EXPECT_EQ(BeijingCivil(UnixToBeijing(kMax)).year, 9999);
  EXPECT_EQ(BeijingCivil(UnixToBeijing(kMin)).year, 1);
  EXPECT_EQ(BeijingCivil(BeijingTime{kMax}), (CivilTime{9999, 12, 31, 23, 59, 59, 999}));
  EXPECT_EQ(BeijingCivil(BeijingTime{kMin}), (CivilTime{1, 1, 1, 0, 0, 0, 0}));
  // That many seconds lie far past year 9999, so the stamp shows the clamped last second.
  EXPECT_EQ(FormatStamp(UnixToBeijing(9'999'999'999'999'991)), "9999/12/31 23:59:59");
  EXPECT_EQ(FormatStamp(BeijingTime{kMin}, StampForm::kHyphen), "0001-01-01 00:00:00");
  // Both values clamp into the same last day of the calendar.
  EXPECT_TRUE(SameBeijingDay(BeijingTime{kMax}, BeijingTime{kMax - 1}));
  // kMax is 807 ms past a whole second, over the half, so the result is kMax / 1000 + 1 without
  // overflowing.
  EXPECT_EQ(BeijingToUnix(BeijingTime{kMax}), kMax / 1000 + 1);
}

}  // namespace
}  // namespace vandri
