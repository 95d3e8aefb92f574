#pragma once

// The engine as the fronts see it: start, commands, quit, and the log kept for a front that
// comes late. What the engine tells a front (log lines, questions, snapshots) comes through the
// EngineHost the front implements (EngineHost.h); what it runs with is an EngineContext
// (EngineContext.h). This header stays small, because every front's file includes it.

#include <cstdint>
#include <string>
#include <vector>

#include "core/engine/EngineCommands.h"
#include "core/engine/LogEntry.h"

namespace vandri {

struct EngineContext;
class TCardThread;

// What an engine does once launched: play, or only make the reads of a start (the catalogues,
// friends, the main page, and the market when the first cycle would read it) and then stop by
// itself, having sent no action. The second serves a preview of the plan.
enum class EngineRun { kPlay, kReadsOnly };

// The engine of one signed-in account. It owns the game state and runs the strategy cycle on
// its own thread; fronts talk to it only through EngineHost (engine to front) and Post (front
// to engine). The construction reads and every game request run on the engine thread.
class Engine {
 public:
  Engine(const EngineContext& context, std::string uin, std::string cookie,
         EngineRun run = EngineRun::kPlay);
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
  // Owned, deleted by ~Engine. Not a unique_ptr: <memory> would double the time every front's
  // file takes to read this header.
  TCardThread* thread_;
};

}  // namespace vandri
