#pragma once

#include <cstdint>
#include <optional>

#include "core/settings/SettingsRecords.h"

namespace vandri {

// What one pass of the housekeeping asks for.
enum class HousekeepingAction { kNone, kCloseProgram, kPowerOff };
struct HousekeepingPass {
  bool clearLog = false;
  HousekeepingAction action = HousekeepingAction::kNone;
  friend bool operator==(const HousekeepingPass&, const HousekeepingPass&) = default;
};

// The housekeeping's decisions, pass by pass: the log is emptied every `LogClean` hours, and with
// `CheckTime` on the program closes or the computer powers off during the minute of
// `CloseTime` (Beijing time). It only decides; whoever drives it does what a pass answers.
// Times are the clock's Unix seconds, aligned with the game server.
class Housekeeping {
 public:
  explicit Housekeeping(std::int64_t unixNow) : lastClean(unixNow) {}

  // One pass at `unixNow` with the settings as they are now. Passes come about a minute apart
  // but drift by the time each takes, so one can jump over the scheduled minute: the action runs
  // when any moment of that minute lies after the previous pass and not after this one. It runs
  // once per day's scheduled minute, and not at all when the pass comes so late (a computer
  // waking from suspend) that the minute ended more than kLatestAction seconds ago.
  HousekeepingPass Pass(std::int64_t unixNow, const TConfig& config);

  static constexpr std::int64_t kLatestAction = 5 * 60;

  std::int64_t lastClean;  // when the log was last emptied

 private:
  std::optional<std::int64_t> lastPass_;
  std::optional<std::int64_t> actedMinute_;  // the start of the scheduled minute acted on
};

}  // namespace vandri
