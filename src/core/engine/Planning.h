#pragma once

#include <cstdint>
#include <optional>

#include "core/data/Records.h"
#include "core/data/Table.h"

namespace vandri {

// What one walk over a progress list decides.
struct PlanStep {
  enum class Kind { kNone, kRefine, kBuy };
  Kind kind = Kind::kNone;
  std::int32_t cardId = 0;
  friend bool operator==(const PlanStep&, const PlanStep&) = default;
};

// The walk from the list's first (dearest) row towards the next refine or purchase. A list the
// walk cannot finish (no rows, a source without a row, a step past the last row, a loop of
// recipes) ends without an action.
PlanStep WalkList(const Table<TCardProgress>& list);

// The first short row above price 10 whose three sources are all stored.
std::optional<std::int32_t> RefineScan(const Table<TCardProgress>& list);

}  // namespace vandri
