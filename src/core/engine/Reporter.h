#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

#include "core/engine/EngineHost.h"
#include "core/engine/EngineSnapshot.h"
#include "core/engine/LogRing.h"

namespace vandri {

class Clock;
class SettingsStore;

// What the engine tells its front: log lines, the status text, tray balloons, sounds and
// snapshots of the tables. Engine thread only.
class Reporter {
 public:
  Reporter(EngineHost& host, Clock& clock, SettingsStore& settings, const GameTables& tables,
           const EngineValues& values, std::string account);

  // The player's values after a change, where the game's answer gave them.
  struct After {
    std::optional<std::int64_t> money;
    std::optional<std::int64_t> mana;
  };

  LogEntry Log(const std::string& text);
  // A line that records a change in the game, and the event that says the same in types.
  void Log(const std::string& text, EventPayload what, After after = {});
  // An event without a line of its own, or one beside `line` logged earlier.
  void Event(EventPayload what, const LogEntry* line = nullptr, After after = {});
  void Status(const std::string& text);
  // A failure's line in the user's log; its cause, which the line leaves out, goes to the
  // developer's trace, naming the account.
  void Failure(const std::string& line, const std::exception& cause);
  void TrayTip(const std::string& text);
  void PlaySound(const std::string& path);
  // The tables and values as they are now.
  void Publish();
  // The catalogue tables were read (again): the next snapshot carries a new copy.
  void CatalogueChanged() { snapshots_.CatalogueChanged(); }
  // A card's name for an event, from the catalogue (empty for a card it lacks).
  std::string CardName(std::int32_t cardId) const;
  // The card as a log line names it, with its brackets (CardMark).
  std::string CardMark(std::int32_t cardId) const;

  EngineHost& Host() { return host_; }
  // Any thread: the log entries after `id` that the engine still keeps.
  std::vector<LogEntry> LogAfter(std::uint64_t id) const { return log_.After(id); }

 private:
  EngineHost& host_;
  Clock& clock_;
  SettingsStore& settings_;
  const GameTables& tables_;
  const EngineValues& values_;
  std::string account_;
  LogRing log_;
  SnapshotBuilder snapshots_;
};

// The money the tables hold now, for an event after an answer that gave it.
Reporter::After MoneyAfter(const PlayerValues& player);

inline constexpr const char* kTrayTitle = "魔法Vandri提示";

}  // namespace vandri
