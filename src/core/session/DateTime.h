#pragma once

#include <cstdint>
#include <string>

namespace vandri {

// The game client's date-time: days since 1899-12-30, the fraction being the time of day.
// Day 25569 is 1970-01-01. It carries no zone; every value the program makes is Beijing time.
struct TDateTime {
  double days = 0.0;
  friend bool operator==(const TDateTime&, const TDateTime&) = default;
};

struct CivilTime {
  int year = 1899;
  int month = 12;
  int day = 30;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
  friend bool operator==(const CivilTime&, const CivilTime&) = default;
};

// Integer division that rounds towards minus infinity, for times before an epoch.
constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

inline constexpr double kUnixEpochDays = 25569.0;
inline constexpr std::int64_t kBeijingOffsetSeconds = 28800;

// The Unix seconds a server time may take: the years 1970 to 2100. Anything else is a damaged
// or hostile answer, and arithmetic on it could overflow.
inline constexpr std::int64_t kFirstServerUnix = 0;
inline constexpr std::int64_t kLastServerUnix = 4'133'980'799;  // 2100-12-31 23:59:59 UTC
constexpr bool IsServerTime(std::int64_t unixSeconds) {
  return unixSeconds >= kFirstServerUnix && unixSeconds <= kLastServerUnix;
}

TDateTime EncodeDateTime(const CivilTime& civil);
// Splits a date-time, rounded to the millisecond, into calendar fields. A value outside the years
// 1 to 9999 (or not a number) is taken as the nearer end of that range.
CivilTime DecodeDateTime(TDateTime t);

// The Beijing wall-clock reading of Unix second `unixSeconds`, held within the years 1 to 9999.
TDateTime UnixToBeijing(std::int64_t unixSeconds);
// The Unix second of a Beijing wall-clock reading: Round((t - 25569) * 86400) - 28800, ties to
// even.
std::int64_t BeijingToUnix(TDateTime t);

enum class StampForm {
  kHyphen,  // "yyyy-mm-dd hh:nn:ss", the form of old systems
  kSlash,   // "yyyy/mm/dd hh:nn:ss", the modern form and the one used on Linux
};

std::string FormatStamp(TDateTime t, StampForm form = StampForm::kSlash);

}  // namespace vandri
