#pragma once

#include <cstdint>

#include "core/data/GameTables.h"

namespace vandri {

// What the fronts show of the engine, copied after each step that changed it. Immutable once
// published: a front swaps it in on its own thread.
struct EngineSnapshot {
  GameTables tables;
  bool RedVip = false;
  std::int32_t Interval = 0;
  std::int32_t LastOwnStove = 0;
  std::int32_t RegTime = 0;
  std::int32_t PhaseTime = 0;
};

}  // namespace vandri
