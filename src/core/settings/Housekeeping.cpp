#include "core/settings/Housekeeping.h"

#include "core/session/BeijingTime.h"

namespace vandri {
namespace {

constexpr std::int64_t kDay = 24 * 3600;
constexpr std::int64_t kMinute = 60;

// The start of the latest scheduled minute that has begun by `unixNow`, in Unix seconds.
std::int64_t LatestScheduledMinute(std::int64_t unixNow, const TimeOfDay& at) {
  const std::int64_t beijing = unixNow + kBeijingOffsetSeconds;
  const std::int64_t dayStart = FloorDiv(beijing, kDay) * kDay - kBeijingOffsetSeconds;
  std::int64_t minute = dayStart + at.hour * 3600 + at.minute * kMinute;
  if (minute > unixNow) minute -= kDay;
  return minute;
}

}  // namespace

HousekeepingPass Housekeeping::Pass(std::int64_t unixNow, const TConfig& config) {
  HousekeepingPass pass;
  // A clock set back (a new server offset) would otherwise hold the cleaning off for as long.
  if (unixNow < lastClean) lastClean = unixNow;
  if (unixNow - lastClean >= static_cast<std::int64_t>(config.logCleanHours) * 3600) {
    lastClean = unixNow;
    pass.clearLog = true;
  }

  const std::int64_t previous = lastPass_.value_or(unixNow);
  lastPass_ = unixNow;
  if (!config.closeAtTime) return pass;
  const std::int64_t minute = LatestScheduledMinute(unixNow, config.closeTime);
  const std::int64_t minuteEnd = minute + kMinute;
  const bool crossed = minuteEnd > previous && unixNow - minuteEnd < kLatestAction;
  if (!crossed || actedMinute_ == minute) return pass;
  actedMinute_ = minute;
  pass.action =
      config.closeAction != 0 ? HousekeepingAction::kPowerOff : HousekeepingAction::kCloseProgram;
  return pass;
}

}  // namespace vandri
