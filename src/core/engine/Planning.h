#pragma once

namespace vandri {

struct FamilyContext;
class BuySell;
class OwnStove;
class SetProgress;

// One planning run: the walk and the refine scans over both progress lists (Decisions.h) start
// at most a refine or a purchase each.
class Planner {
 public:
  Planner(FamilyContext& context, SetProgress& progress, OwnStove& ownStove, BuySell& buySell)
      : ctx_(context), progress_(progress), ownStove_(ownStove), buySell_(buySell) {}
  void PlanNextAction();

 private:
  FamilyContext& ctx_;
  SetProgress& progress_;
  OwnStove& ownStove_;
  BuySell& buySell_;
};

}  // namespace vandri
