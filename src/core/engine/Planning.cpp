#include "core/engine/Planning.h"

#include "core/engine/BuySell.h"
#include "core/engine/Decisions.h"
#include "core/engine/FamilyContext.h"
#include "core/engine/OwnStove.h"
#include "core/engine/ProgressLists.h"

namespace vandri {

void Planner::PlanNextAction() {
  progress_.Rebuild();

  // Carries out a walk's step; answers whether it was a refine.
  auto perform = [this](const PlanStep& step) {
    if (step.kind == PlanStep::Kind::kRefine) {
      ownStove_.Refine(step.cardId);
      return true;
    }
    if (step.kind == PlanStep::Kind::kBuy) buySell_.Buy(step.cardId);
    return false;
  };
  auto scan = [this](const Table<TCardProgress>& list) {
    const auto card = RefineScan(list);
    if (!card) return false;
    ownStove_.Refine(*card);
    return true;
  };

  const GameTables& tables = ctx_.tables;
  if (perform(WalkList(tables.Card_1))) return;
  if (scan(tables.Card_1)) return;
  if (tables.Card_1.Empty()) perform(WalkList(tables.Card_2));
  scan(tables.Card_2);
}

}  // namespace vandri
