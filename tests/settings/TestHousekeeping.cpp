/*
 * Drives Housekeeping::Pass with Beijing-time Unix seconds to check two schedules. The log is
 * cleared every logCleanHours, counted from the moment the object was built, and the close action
 * fires once in the configured hour and minute. A VirtualClock supplies the moments, and
 * PassEveryMinute steps it a fixed spacing at a time while recording which passes cleared or
 * acted. A Housekeeping object keeps state between passes, so each scenario builds its own and
 * feeds it passes in time order.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "core/session/Clock.h"
#include "core/session/BeijingTime.h"
#include "core/settings/Housekeeping.h"

namespace vandri {
namespace {

using namespace std::chrono_literals;

// Turns a Beijing wall-clock moment in November 2023 (day 15 unless given) into Unix seconds, so a
// test can name a moment such as 23:30:20 directly.
std::int64_t Beijing(int hour, int minute, int second, int day = 15) {
  return BeijingToUnix(BeijingFromCivil(CivilTime{2023, 11, day, hour, minute, second}));
}

// Starts from NewConfig, turns the close-at-time switch on and sets the close time to
// hour:minute:00; the cases below use 0 to close the program and 1 to power off.
TConfig CloseAt(int hour, int minute, int closeAction) {
  TConfig config = NewConfig();
  config.closeAtTime = true;
  config.closeTime = {hour, minute, 0};
  config.closeAction = closeAction;
  return config;
}

// Passes a minute apart on the virtual clock from `start` until `until`; the moments (Beijing
// Unix seconds) at which a pass cleared the log or acted.
struct PassLog {
  std::vector<std::int64_t> cleared;
  std::vector<std::pair<std::int64_t, HousekeepingAction>> acted;
};
// The loop runs while the clock is at or before `until`; a start at login with until = login + 13
// h gives 781 passes, the last exactly at login + 13 h.
PassLog PassEveryMinute(VirtualClock& clock, Housekeeping& schedule, const TConfig& config,
                        std::int64_t until, std::chrono::milliseconds spacing = 60s) {
  PassLog run;
  while (clock.UnixNow() <= until) {
    // Each pass is given the clock's current reading, so every recorded moment keeps the start's
    // seconds.
    const HousekeepingPass pass = schedule.Pass(clock.UnixNow(), config);
    if (pass.clearLog) run.cleared.push_back(clock.UnixNow());
    if (pass.action != HousekeepingAction::kNone)
      run.acted.emplace_back(clock.UnixNow(), pass.action);
    clock.Advance(spacing);
  }
  return run;
}

TEST(Housekeeping, TheLogIsClearedEveryLogCleanHoursFromTheLoginToTheMinute) {
  const std::int64_t login = Beijing(8, 17, 5);
  VirtualClock clock(login * 1000);
  Housekeeping schedule(clock.UnixNow());
  TConfig config = NewConfig();  // LogClean 4
  // With LogClean 4 and passes exactly one minute apart from the login, the clears fall at login +
  // 4 h, + 8 h and + 12 h to the second, and the pass at the login itself does not clear.
  const PassLog run = PassEveryMinute(clock, schedule, config, login + 13 * 3600);
  EXPECT_EQ(run.cleared,
            (std::vector<std::int64_t>{login + 4 * 3600, login + 8 * 3600, login + 12 * 3600}));
  EXPECT_TRUE(run.acted.empty());

  // Zero means clear on every pass, not never: two passes in a row both clear.
  config.logCleanHours = 0;  // every pass
  EXPECT_TRUE(schedule.Pass(clock.UnixNow(), config).clearLog);
  EXPECT_TRUE(schedule.Pass(clock.UnixNow() + 60, config).clearLog);
}

TEST(Housekeeping, TheCloseActionRunsOnceDuringTheScheduledMinuteAsCloseActionSays) {
  const struct {
    const char* what;
    bool checkTime;
    int closeAction;
    std::vector<HousekeepingAction> expected;
  } cases[] = {
      {"close the program", true, 0, {HousekeepingAction::kCloseProgram}},
      {"power off", true, 1, {HousekeepingAction::kPowerOff}},
      {"switched off: nothing, whatever the action", false, 1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Passes at hh:mm:20, so that two of them never fall into one minute.
    VirtualClock clock(Beijing(23, 0, 20) * 1000);
    Housekeeping schedule(clock.UnixNow());
    TConfig config = CloseAt(23, 30, c.closeAction);
    // Turning closeAtTime off overrides CloseAt, so the third case expects no action even though
    // closeAction is 1.
    config.closeAtTime = c.checkTime;
    // The passes run from 23:00:20 to 23:59:20, and only the one at 23:30:20 falls in the 23:30
    // minute.
    const PassLog run = PassEveryMinute(clock, schedule, config, Beijing(23, 59, 59));
    std::vector<HousekeepingAction> actions;
    for (const auto& [at, action] : run.acted) {
      EXPECT_EQ(at, Beijing(23, 30, 20));
      actions.push_back(action);
    }
    EXPECT_EQ(actions, c.expected);
  }
}

TEST(Housekeeping, APassThatJumpsOverTheMinuteStillActsOnceAndOnlyOnce) {
  VirtualClock clock(Beijing(23, 29, 59) * 1000);
  Housekeeping schedule(clock.UnixNow());
  const TConfig config = CloseAt(23, 30, 0);
  // The pass at 23:31:00 comes after one at 23:29:59, so it skips the 23:30 minute entirely, yet
  // it still acts; the pass after it does not act again.
  EXPECT_EQ(schedule.Pass(Beijing(23, 29, 59), config).action, HousekeepingAction::kNone);
  EXPECT_EQ(schedule.Pass(Beijing(23, 31, 0), config).action, HousekeepingAction::kCloseProgram);
  EXPECT_EQ(schedule.Pass(Beijing(23, 31, 30), config).action, HousekeepingAction::kNone);

  // Two passes inside the minute (the first at its very start): one action.
  Housekeeping twice(Beijing(23, 29, 30));
  EXPECT_EQ(twice.Pass(Beijing(23, 29, 30), config).action, HousekeepingAction::kNone);
  // This object was built at 23:29:30; the pass at 23:30:00 acts, and the one at 23:30:59, in the
  // same minute, does not.
  EXPECT_EQ(twice.Pass(Beijing(23, 30, 0), config).action, HousekeepingAction::kCloseProgram);
  EXPECT_EQ(twice.Pass(Beijing(23, 30, 59), config).action, HousekeepingAction::kNone);

  // The next day it acts again.
  EXPECT_EQ(twice.Pass(Beijing(23, 30, 10, 16), config).action, HousekeepingAction::kCloseProgram);

  // A computer that wakes up hours after the minute does not power off at once.
  Housekeeping woken(Beijing(22, 0, 0));
  EXPECT_EQ(woken.Pass(Beijing(22, 0, 0), CloseAt(23, 30, 1)).action, HousekeepingAction::kNone);
  // The 23:30 minute lies between passes at 22:00 and 07:45 the next day; unlike the 61-second gap
  // above, this gap of almost ten hours yields no action.
  EXPECT_EQ(woken.Pass(Beijing(7, 45, 0, 16), CloseAt(23, 30, 1)).action,
            HousekeepingAction::kNone);
}

TEST(Housekeeping, AChangedCloseTimeMovesTheActionAtTheNextPass) {
  VirtualClock clock(Beijing(21, 0, 10) * 1000);
  Housekeeping schedule(clock.UnixNow());
  // The first run ends with a pass at 21:59:10 and no action; the clock is left at 22:00:10 for
  // the next run.
  PassLog early = PassEveryMinute(clock, schedule, CloseAt(23, 30, 0), Beijing(21, 59, 59));
  EXPECT_TRUE(early.acted.empty());
  const PassLog moved = PassEveryMinute(clock, schedule, CloseAt(22, 15, 0), Beijing(23, 59, 59));
  ASSERT_EQ(moved.acted.size(), 1u);
  // The same schedule, now given 22:15, acts once at the first pass in that minute; the later pass
  // at 23:30:10 no longer counts.
  EXPECT_EQ(moved.acted[0].first, Beijing(22, 15, 10));

  // Only the hour and the minute count.
  Housekeeping seconds(Beijing(6, 0, 5));
  TConfig config = CloseAt(6, 0, 0);
  // The close time's seconds are set to 45, yet the pass at 06:00:05 acts, even though it is the
  // first pass at the moment of construction.
  config.closeTime.second = 45;
  EXPECT_EQ(seconds.Pass(Beijing(6, 0, 5), config).action, HousekeepingAction::kCloseProgram);
}

}  // namespace
}  // namespace vandri
