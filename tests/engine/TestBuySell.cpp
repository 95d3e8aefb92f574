#include <gtest/gtest.h>

#include "engine/StepEngine.h"

namespace vandri::test {
namespace {

using sim::Fault;
using sim::FaultKind;

class BuyingAndSelling : public StepHarness {};

TEST_F(BuyingAndSelling, TheSellRulesInOrder) {
  Choose(11, 1, 12, 2);
  BusyStoves(kStart + 99999);
  const std::vector<int> safe{1101, 1102, 1103, 1104, 1105, 1106, 1107, 1108};
  struct Case {
    std::vector<int> exchange;
    std::string sold;  // the sale's body, or "" for none
  };
  const Case cases[] = {
      // A set-1 card held twice, another theme's price-40 card, a set-2 price-20 card: rule 2.
      {{1101, 1312, 1209, 1102, 1103, 1104, 1105, 1106, 1107, 1108},
       "uin=10001&slot_no=2&type=0&cardid=1209"},
      // Without the set-2 card: rule 3 sells the price-40 card.
      {{1101, 1312, 1109, 1102, 1103, 1104, 1105, 1106, 1107, 1108},
       "uin=10001&slot_no=1&type=0&cardid=1312"},
  };
  for (const auto& c : cases) {
    Boxes(c.exchange, safe);
    server->ClearJournal();
    RunStep([](EngineFamilies& e) { e.buySell.SellCheck(true); });
    const auto sent = Requests("card_market_npc_sell");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, c.sold);
  }
  EXPECT_NE(StepTexts().back().find("】成功，增加金币:40。"), std::string::npos);
}

TEST_F(BuyingAndSelling, SetOneCardsHeldOnceAreNeverSold) {
  Choose(11, 1, 12, 2);
  BusyStoves(kStart + 99999);
  Boxes({1101, 1102, 1103, 1104, 1105, 1106, 1107, 1108, 1109, 1110},
        {1301, 1302, 1303, 1304, 1305, 1306, 1307, 1308});
  RunStep([](EngineFamilies& e) { e.buySell.SellCheck(true); });
  EXPECT_TRUE(Requests("card_market_npc_sell").empty());
}

}  // namespace
}  // namespace vandri::test
