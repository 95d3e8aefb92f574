#include "core/session/DateTime.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace vandri {
namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;
// 0001-01-01 and 9999-12-31 23:59:59.999 as days since 1899-12-30: the calendar range that the
// conversions keep to, so that no value from outside makes their arithmetic overflow.
constexpr double kFirstDay = -693593.0;
constexpr double kLastDay = 2958465.0 + 86'399'999.0 / kMsPerDay;
constexpr std::int64_t kFirstUnix = -62'135'596'800;
constexpr std::int64_t kLastUnix = 253'402'300'799;

std::chrono::sys_days DayZero() {
  using namespace std::chrono;
  return sys_days{year{1899} / December / 30};
}

}  // namespace

TDateTime EncodeDateTime(const CivilTime& c) {
  using namespace std::chrono;
  const sys_days date{year{c.year} / month{static_cast<unsigned>(c.month)} /
                      day{static_cast<unsigned>(c.day)}};
  const auto dayNumber = (date - DayZero()).count();
  const double msOfDay = ((c.hour * 60.0 + c.minute) * 60.0 + c.second) * 1000.0 + c.millisecond;
  return TDateTime{static_cast<double>(dayNumber) + msOfDay / static_cast<double>(kMsPerDay)};
}

CivilTime DecodeDateTime(TDateTime t) {
  using namespace std::chrono;
  const double clamped = std::isnan(t.days) ? 0.0 : std::clamp(t.days, kFirstDay, kLastDay);
  const auto totalMs = static_cast<std::int64_t>(std::llround(clamped * kMsPerDay));
  const std::int64_t dayNumber = FloorDiv(totalMs, kMsPerDay);
  std::int64_t msOfDay = totalMs - dayNumber * kMsPerDay;
  const year_month_day ymd{DayZero() + days{dayNumber}};
  CivilTime c;
  c.year = static_cast<int>(ymd.year());
  c.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  c.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  c.millisecond = static_cast<int>(msOfDay % 1000);
  msOfDay /= 1000;
  c.second = static_cast<int>(msOfDay % 60);
  msOfDay /= 60;
  c.minute = static_cast<int>(msOfDay % 60);
  c.hour = static_cast<int>(msOfDay / 60);
  return c;
}

TDateTime UnixToBeijing(std::int64_t unixSeconds) {
  const std::int64_t local = std::clamp(unixSeconds, kFirstUnix - kBeijingOffsetSeconds,
                                        kLastUnix - kBeijingOffsetSeconds) +
                             kBeijingOffsetSeconds;
  // Whole days and the second of the day apart, so that large values keep their precision.
  const std::int64_t wholeDays = FloorDiv(local, 86400);
  const std::int64_t secondOfDay = local - wholeDays * 86400;
  return TDateTime{kUnixEpochDays + static_cast<double>(wholeDays) +
                   static_cast<double>(secondOfDay) / 86400.0};
}

std::int64_t BeijingToUnix(TDateTime t) {
  // nearbyint rounds ties to even under the default rounding mode, as the platform's Round does.
  return static_cast<std::int64_t>(std::nearbyint((t.days - kUnixEpochDays) * 86400.0)) -
         kBeijingOffsetSeconds;
}

std::string FormatStamp(TDateTime t, StampForm form) {
  // "yyyy/mm/dd hh:nn:ss", written digit by digit: the readers make one per time they show.
  const CivilTime c = DecodeDateTime(t);
  const char separator = form == StampForm::kHyphen ? '-' : '/';
  std::string text = "0000/00/00 00:00:00";
  // Years run from 1 to 9999: every field fits its width.
  const auto put = [&text](std::size_t at, int width, int value) {
    for (std::size_t i = static_cast<std::size_t>(width); i-- > 0; value /= 10) {
      text[at + i] = static_cast<char>('0' + value % 10);
    }
  };
  put(0, 4, c.year);
  put(5, 2, c.month);
  put(8, 2, c.day);
  put(11, 2, c.hour);
  put(14, 2, c.minute);
  put(17, 2, c.second);
  text[4] = text[7] = separator;
  return text;
}

}  // namespace vandri
