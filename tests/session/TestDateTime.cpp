/*
 * Tests TDateTime, a double counting days from 1899-12-30 with the time of day as the fraction, so
 * 25569.0 is 1970-01-01 00:00 Beijing. Conversion to Unix seconds rounds half to even, FormatStamp
 * rounds to the nearest second, and huge or NaN values clamp to the calendar's ends or a default
 * CivilTime.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/session/DateTime.h"

namespace vandri {
namespace {

TEST(DateTime, UnixTimeAndBeijingWallClock) {
  EXPECT_EQ(DecodeDateTime(UnixToBeijing(0)), (CivilTime{1970, 1, 1, 8, 0, 0, 0}));
  EXPECT_EQ(BeijingToUnix(EncodeDateTime({1970, 1, 1, 8, 0, 0, 0})), 0);
  EXPECT_DOUBLE_EQ(UnixToBeijing(-28800).days, 25569.0);

  // 2011-01-20 09:05:03 Beijing is 01:05:03 UTC.
  const std::int64_t unix = 1295485503;
  EXPECT_EQ(DecodeDateTime(UnixToBeijing(unix)), (CivilTime{2011, 1, 20, 9, 5, 3, 0}));
  EXPECT_EQ(BeijingToUnix(UnixToBeijing(unix)), unix);
  for (std::int64_t s : {0LL, 1LL, 59LL, 86399LL, 1700000000LL, 4102444799LL}) {
    EXPECT_EQ(BeijingToUnix(UnixToBeijing(s)), s) << s;
  }
}

TEST(DateTime, BeijingToUnixRoundsHalfToEven) {
  // k/256 of a day is exact in binary and 86400 * k/256 = 337.5 * k: true ties.
  EXPECT_EQ(BeijingToUnix(TDateTime{25569.0 + 1.0 / 256}), 338 - 28800);   // 337.5 -> 338
  EXPECT_EQ(BeijingToUnix(TDateTime{25569.0 + 3.0 / 256}), 1012 - 28800);  // 1012.5 -> 1012
  // 0.6 s past Beijing midnight is beyond the half and rounds up to 1.
  EXPECT_EQ(BeijingToUnix(TDateTime{25569.0 + 0.6 / 86400}), 1 - 28800);
}

TEST(DateTime, EncodeAndDecodeAgree) {
  const CivilTime samples[] = {
      {1899, 12, 30, 0, 0, 0, 0}, {2000, 2, 29, 23, 59, 59, 999}, {2026, 12, 15, 12, 30, 0, 0}};
  for (const auto& c : samples) EXPECT_EQ(DecodeDateTime(EncodeDateTime(c)), c);
  // Noon is half a day, so 1970-01-01 12:00 encodes as 25569.5.
  EXPECT_DOUBLE_EQ(EncodeDateTime({1970, 1, 1, 12, 0, 0, 0}).days, 25569.5);
}

TEST(FormatStamp, BothForms) {
  const TDateTime t = EncodeDateTime({2011, 1, 20, 9, 5, 3, 0});
  EXPECT_EQ(FormatStamp(t, StampForm::kSlash), "2011/01/20 09:05:03");
  EXPECT_EQ(FormatStamp(t, StampForm::kHyphen), "2011-01-20 09:05:03");
  EXPECT_EQ(FormatStamp(t), "2011/01/20 09:05:03");
  // A reading a hair below the next second shows that second, not the one before.
  EXPECT_EQ(FormatStamp(TDateTime{t.days + 0.9999 / 86400.0}), "2011/01/20 09:05:04");
}

// Values from outside are held within the calendar, not carried into an overflow.
TEST(DateTime, ExtremeValuesStayWithinTheCalendar) {
  EXPECT_EQ(DecodeDateTime(UnixToBeijing(std::numeric_limits<std::int64_t>::max())).year, 9999);
  EXPECT_EQ(DecodeDateTime(UnixToBeijing(std::numeric_limits<std::int64_t>::min())).year, 1);
  // ±1e300 days clamp to the last and first millisecond of the calendar.
  EXPECT_EQ(DecodeDateTime(TDateTime{1e300}), (CivilTime{9999, 12, 31, 23, 59, 59, 999}));
  EXPECT_EQ(DecodeDateTime(TDateTime{-1e300}), (CivilTime{1, 1, 1, 0, 0, 0, 0}));
  // NaN has no place on the calendar and decodes to a default-constructed CivilTime.
  EXPECT_EQ(DecodeDateTime(TDateTime{std::numeric_limits<double>::quiet_NaN()}), CivilTime{});
  EXPECT_EQ(FormatStamp(UnixToBeijing(9'999'999'999'999'991)), "9999/12/31 23:59:59");
  EXPECT_EQ(FormatStamp(TDateTime{-1e300}, StampForm::kHyphen), "0001-01-01 00:00:00");
}

}  // namespace
}  // namespace vandri
