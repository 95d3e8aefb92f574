#include "core/session/BeijingTime.h"

#include <algorithm>
#include <chrono>

namespace vandri {
namespace {

constexpr std::int64_t kMsPerSecond = 1000;
constexpr std::int64_t kMsPerDay = 86'400'000;
// 0001-01-01 00:00:00 and 9999-12-31 23:59:59.999 on the Beijing clock, as Unix milliseconds:
// the calendar range the conversions keep to, so that no value from outside overflows them.
constexpr std::int64_t kFirstMs = (-62'135'596'800 - kBeijingOffsetSeconds) * kMsPerSecond;
constexpr std::int64_t kLastMs = (253'402'300'799 - kBeijingOffsetSeconds) * kMsPerSecond + 999;

// Milliseconds since 1970-01-01 00:00 on the Beijing clock, within the calendar range.
std::int64_t LocalMs(BeijingTime t) {
  return std::clamp(t.unixMs, kFirstMs, kLastMs) + kBeijingOffsetSeconds * kMsPerSecond;
}

}  // namespace

BeijingTime UnixToBeijing(std::int64_t unixSeconds) {
  const std::int64_t first = kFirstMs / kMsPerSecond;  // a whole second
  const std::int64_t last = FloorDiv(kLastMs, kMsPerSecond);
  return BeijingTime{std::clamp(unixSeconds, first, last) * kMsPerSecond};
}

std::int64_t BeijingToUnix(BeijingTime t) {
  const std::int64_t seconds = FloorDiv(t.unixMs, kMsPerSecond);
  const std::int64_t rest = t.unixMs - seconds * kMsPerSecond;
  if (rest > 500 || (rest == 500 && seconds % 2 != 0)) return seconds + 1;
  return seconds;
}

CivilTime BeijingCivil(BeijingTime t) {
  using namespace std::chrono;
  const std::int64_t local = LocalMs(t);
  const std::int64_t dayNumber = FloorDiv(local, kMsPerDay);
  std::int64_t msOfDay = local - dayNumber * kMsPerDay;
  const year_month_day ymd{sys_days{days{dayNumber}}};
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

BeijingTime BeijingFromCivil(const CivilTime& c) {
  using namespace std::chrono;
  const sys_days date{year{c.year} / month{static_cast<unsigned>(c.month)} /
                      day{static_cast<unsigned>(c.day)}};
  const std::int64_t msOfDay =
      ((c.hour * std::int64_t{60} + c.minute) * 60 + c.second) * kMsPerSecond + c.millisecond;
  const std::int64_t local = date.time_since_epoch().count() * kMsPerDay + msOfDay;
  return BeijingTime{local - kBeijingOffsetSeconds * kMsPerSecond};
}

bool SameBeijingDay(BeijingTime a, BeijingTime b) {
  return FloorDiv(LocalMs(a), kMsPerDay) == FloorDiv(LocalMs(b), kMsPerDay);
}

std::string FormatStamp(BeijingTime t, StampForm form) {
  // "yyyy/mm/dd hh:nn:ss", written digit by digit: the readers make one per time they show.
  const CivilTime c = BeijingCivil(t);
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
