#pragma once

#include <cstdint>
#include <string>

namespace vandri {

// A moment as the game sees it: kept as whole Unix milliseconds, read on the Beijing wall clock
// (UTC+8, no summer time). The game's answers carry Unix seconds and every time the program
// shows is Beijing time, so this is the one time value the core passes around.
struct BeijingTime {
  std::int64_t unixMs = 0;
  friend auto operator<=>(const BeijingTime&, const BeijingTime&) = default;
};

// A Beijing wall-clock reading split into calendar fields.
struct CivilTime {
  int year = 1970;
  int month = 1;
  int day = 1;
  int hour = 8;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
  friend bool operator==(const CivilTime&, const CivilTime&) = default;
};

// Integer division that rounds towards minus infinity, for times before an epoch.
constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

inline constexpr std::int64_t kBeijingOffsetSeconds = 28800;

// The Unix seconds a server time may take: the years 1970 to 2100. Anything else is a damaged
// or hostile answer, and arithmetic on it could overflow.
inline constexpr std::int64_t kFirstServerUnix = 0;
inline constexpr std::int64_t kLastServerUnix = 4'133'980'799;  // 2100-12-31 23:59:59 UTC
constexpr bool IsServerTime(std::int64_t unixSeconds) {
  return unixSeconds >= kFirstServerUnix && unixSeconds <= kLastServerUnix;
}

// The moment of Unix second `unixSeconds`, held within the Beijing years 1 to 9999.
BeijingTime UnixToBeijing(std::int64_t unixSeconds);
// The Unix second of a moment, its milliseconds rounded to the nearest second, ties to even.
std::int64_t BeijingToUnix(BeijingTime t);

// The calendar fields of a moment on the Beijing clock; a moment outside the years 1 to 9999 is
// taken as the nearer end of that range.
CivilTime BeijingCivil(BeijingTime t);
// The moment a Beijing wall-clock reading names. Fields out of their range carry over (a 25th
// hour is the next day's first).
BeijingTime BeijingFromCivil(const CivilTime& civil);

// Whether two moments fall on the same Beijing calendar day.
bool SameBeijingDay(BeijingTime a, BeijingTime b);

enum class StampForm {
  kHyphen,  // "yyyy-mm-dd hh:nn:ss", the form of old systems
  kSlash,   // "yyyy/mm/dd hh:nn:ss", the modern form and the one used on Linux
};

std::string FormatStamp(BeijingTime t, StampForm form = StampForm::kSlash);

}  // namespace vandri
