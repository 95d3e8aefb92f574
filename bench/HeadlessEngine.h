#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/engine/Engine.h"
#include "core/engine/EngineContext.h"
#include "core/engine/EngineHost.h"
#include "core/session/Clock.h"

namespace vandri::bench {

// The engine with a front that shows nothing: what the engine itself costs, without a window.
// Runs `cycles` cycles of player 10001 against `baseUrl` (every host role there).
struct EngineRun {
  // The CPU time of the engine's thread at the end of each cycle, from when it started.
  std::vector<double> cpuAtCycleEnd;
  // The cards of the catalogue in the engine's last snapshot.
  std::size_t cards = 0;
};
EngineRun RunEngineCycles(const std::string& baseUrl, const std::string& cookie, Clock& clock,
                          int cycles);

// Several accounts in one program: an engine each (of `accounts`: QQ number and cookie), one
// catalogue cache for all, and a virtual clock of each engine's own, so that every account
// plays the cycles it would play alone. Each pauses itself after `cycles` cycles; `allPaused`
// runs once every one has, while all are still there, and then they quit.
struct Account {
  std::string qq;
  std::string cookie;
};
std::vector<EngineRun> RunAccounts(const std::string& baseUrl, const std::vector<Account>& accounts,
                                   int cycles, const std::function<void()>& allPaused);

// What this process holds resident now (VmRSS), in bytes.
long ResidentBytes();

// Seconds of CPU the calling thread has used.
double ThreadCpuSeconds();

// The most resident memory this process has had (VmHWM), in bytes.
long PeakResidentBytes();

}  // namespace vandri::bench
