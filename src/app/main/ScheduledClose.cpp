/*
 * Drives the housekeeping schedule from a one-minute timer. Start anchors the schedule at the
 * clock's current time, starts the timer and runs a pass at once. Each pass asks the schedule what
 * is due under the current settings and carries it out through the hooks it was given.
 */
#include "app/main/ScheduledClose.h"

#include <QTimer>

namespace vandri::app {
namespace {

constexpr int kPassMs = 60000;

}  // namespace

ScheduledClose::ScheduledClose(const Clock& clock, Surroundings surroundings, QObject* parent)
    : QObject(parent),
      clock_(clock),
      surroundings_(std::move(surroundings)),
      timer_(new QTimer(this)) {
  timer_->setInterval(kPassMs);
  connect(timer_, &QTimer::timeout, this, &ScheduledClose::Pass);
}

void ScheduledClose::Start() {
  // A second Start would re-anchor the schedule, so it is ignored.
  if (schedule_) return;
  schedule_.emplace(clock_.UnixNow());
  timer_->start();
  Pass();
}

void ScheduledClose::Pass() {
  if (!schedule_) return;
  const HousekeepingPass pass = schedule_->Pass(clock_.UnixNow(), surroundings_.config());
  if (pass.clearLog && surroundings_.clearLog) surroundings_.clearLog();
  // With no power service, a due close or power-off is skipped; the log above is still emptied.
  if (surroundings_.power == nullptr) return;
  switch (pass.action) {
    case HousekeepingAction::kCloseProgram:
      surroundings_.power->CloseProgram();
      break;
    case HousekeepingAction::kPowerOff:
      surroundings_.power->PowerOff();
      break;
    case HousekeepingAction::kNone:
      break;
  }
}

}  // namespace vandri::app
