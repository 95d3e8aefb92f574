#include <gtest/gtest.h>

#include "engine/StepEngine.h"

namespace vandri::test {
namespace {

using sim::Fault;
using sim::FaultKind;

class PlanNextAction : public StepHarness {};

TEST_F(PlanNextAction, AChainOfRecipesEndsInBuyingItsMissingBasicCard) {
  // Theme 11's top card needs 1109, 1111 and 1112; the player holds 1109 and 1111 and two of the
  // basic cards of 1112, so the walk goes to 1112 and buys its missing basic card 1108.
  Choose(11, 1, 11, 1, false);
  Boxes({1102, 1105}, {1109, 1111});
  RunStep([](EngineFamilies& e) { e.planner.PlanNextAction(); });
  const auto bought = Requests("card_market_npc_buy");
  ASSERT_FALSE(bought.empty());
  EXPECT_EQ(bought[0].body, "theme_id=11&card_id=1108");
}

}  // namespace
}  // namespace vandri::test
