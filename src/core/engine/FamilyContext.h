#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/data/GameTables.h"
#include "core/engine/ActionRunner.h"
#include "core/engine/EngineSnapshot.h"
#include "core/engine/Reporter.h"
#include "core/session/Clock.h"
#include "core/settings/SettingsStore.h"

namespace vandri {

class CatalogueCache;

// What an action family works on, lent by the engine: the request channel, the front, the
// tables and values, the settings (each read is a consistent copy of a record) and the time.
// Engine thread only.
struct FamilyContext {
  ActionRunner& runner;
  Reporter& report;
  GameTables& tables;
  EngineValues& values;
  // The engine's values' tablesInDoubt, which every family checks before an action.
  bool& tablesInDoubt;
  SettingsStore& settings;
  Clock& clock;
  const std::string& uin;
  // Null when the engine reads its catalogues alone.
  CatalogueCache* catalogues = nullptr;

  std::int64_t Now() const { return clock.UnixNow(); }
  int Hour() const { return BeijingCivil(clock.BeijingNow()).hour; }
  // A step that changed the tables ends by showing them.
  void Publish() const { report.Publish(); }
  // An action that a setting can switch off: the "[系统]" line instead of the request, then the
  // step's closing status either way.
  void Switchable(bool enabled, const std::string& offLine, const std::string& endStatus,
                  const std::function<void()>& request) const {
    if (enabled) {
      request();
    } else {
      report.Log(offLine);
    }
    report.Status(endStatus);
  }
};

}  // namespace vandri
