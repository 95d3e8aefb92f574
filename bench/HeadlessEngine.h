#pragma once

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

// Seconds of CPU the calling thread has used.
double ThreadCpuSeconds();

// The most resident memory this process has had (VmHWM), in bytes.
long PeakResidentBytes();

}  // namespace vandri::bench
