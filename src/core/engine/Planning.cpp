/*
 * Runs one planning pass over freshly rebuilt progress lists, turning PlanningRun's steps into
 * own-stove refines or purchases.
 */
#include "core/engine/Planning.h"

#include "core/engine/BuySell.h"
#include "core/engine/Decisions.h"
#include "core/engine/FamilyContext.h"
#include "core/engine/OwnStove.h"
#include "core/engine/ProgressLists.h"

namespace vandri {

void Planner::PlanNextAction() {
  progress_.Rebuild();

  PlanningRun(ctx_.tables, [this](const PlanStep& step) {
    if (step.kind == PlanStep::Kind::kRefine) {
      ownStove_.Refine(step.cardId);
      return true;
    }
    // Every step other than a refine is bought.
    buySell_.Buy(step.cardId);
    return false;
  });
}

}  // namespace vandri
