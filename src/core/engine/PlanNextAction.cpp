// One planning run: the walk and the refine scans over both progress lists start at most a
// refine or a purchase each (see Planning.h for the walk itself).
#include "core/engine/Planning.h"
#include "core/engine/UnitCardThread.h"

namespace vandri {

void TCardThread::PlanNextAction() {
  RebuildProgress();

  // Carries out a walk's step; answers whether it was a refine.
  auto perform = [this](const PlanStep& step) {
    if (step.kind == PlanStep::Kind::kRefine) {
      RefineCard(step.cardId);
      return true;
    }
    if (step.kind == PlanStep::Kind::kBuy) BuyCard(step.cardId);
    return false;
  };
  auto scan = [this](const Table<TCardProgress>& list) {
    const auto card = RefineScan(list);
    if (!card) return false;
    RefineCard(*card);
    return true;
  };

  if (perform(WalkList(tables_.Card_1))) return;
  if (scan(tables_.Card_1)) return;
  if (tables_.Card_1.Empty()) perform(WalkList(tables_.Card_2));
  scan(tables_.Card_2);
}

}  // namespace vandri
