#pragma once

// The engine as the fronts see it: start, commands, quit, and the log kept for a late front.
// What it tells a front comes through EngineHost.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/engine/EngineCommands.h"
#include "core/engine/EngineHost.h"
#include "core/engine/LogRing.h"
#include "core/session/ChannelOptions.h"

namespace vandri {

class Clock;
class SettingsStore;
class TCardThread;

// What an engine runs with. The host, clock and settings outlive it.
struct EngineContext {
  EngineHost& host;
  Clock& clock;
  SettingsStore& settings;
  ChannelOptions channel;
};

// The engine of one signed-in account. It owns the game state and runs the strategy cycle on
// its own thread; fronts talk to it only through EngineHost (engine to front) and Post (front
// to engine). The construction reads and every game request run on the engine thread.
class Engine {
 public:
  Engine(EngineContext context, std::string uin, std::string cookie);
  // Asks the thread to quit and waits for it.
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Starts the engine thread: the construction reads, then a paused wait for Start.
  void Launch();
  // Any thread. Runs at the next waiting point, also while paused.
  void Post(EngineCommand command);
  // Any thread, returns at once: every wait wakes and a transfer under way is aborted; the thread
  // ends at its next waiting point and tells the host Stopped().
  void RequestQuit();
  // Waits for the thread to end. Not on the engine thread.
  void Join();
  void Quit();
  bool IsPaused() const;
  const std::string& Account() const;
  // Any thread: the log entries after `id` that the engine still keeps.
  std::vector<LogEntry> LogAfter(std::uint64_t id) const;

 private:
  std::unique_ptr<TCardThread> thread_;
};

}  // namespace vandri
