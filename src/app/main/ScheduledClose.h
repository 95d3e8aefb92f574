#pragma once

#include <QObject>
#include <functional>
#include <optional>

#include "core/session/Clock.h"
#include "core/settings/PowerService.h"
#include "core/settings/SettingsRecords.h"
#include "core/settings/Housekeeping.h"

class QTimer;

namespace vandri::app {

// The program's housekeeping, one for the whole run: from the first sign-in on, a pass every
// minute on the GUI thread empties the log every `LogClean` hours and closes the program or powers
// the computer off at `CloseTime`, with the general settings as they are at that pass. A pass
// takes a moment and nothing waits for the next one, so quitting is never held up.
class ScheduledClose : public QObject {
  Q_OBJECT
 public:
  struct Surroundings {
    std::function<TConfig()> config;  // the general settings now
    std::function<void()> clearLog;
    PowerService* power = nullptr;
  };

  ScheduledClose(const Clock& clock, Surroundings surroundings, QObject* parent = nullptr);

  // The first pass runs at once; a later call (another sign-in) changes nothing.
  void Start();
  bool IsStarted() const { return schedule_.has_value(); }
  // One pass (the timer's tick).
  void Pass();
  QTimer* Timer() const { return timer_; }

 private:
  const Clock& clock_;
  Surroundings surroundings_;
  std::optional<Housekeeping> schedule_;
  QTimer* timer_;
};

}  // namespace vandri::app
