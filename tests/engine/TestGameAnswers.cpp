#include <gtest/gtest.h>

#include "engine/StepEngine.h"

namespace vandri::test {
namespace {

using sim::Fault;
using sim::FaultKind;

class GameAnswers : public StepHarness {};

TEST_F(GameAnswers, ANicknameWithABareAmpersandIsShownWhole) {
  server->WithWorld(
      [](sim::World& w) { return w.FindAccount("10001")->nick = "Tom&Jerry魔卡", 0; });
  RunStep([](StepEngine& e) { EXPECT_EQ(e.Tables().player.UserNick, "Tom&Jerry魔卡"); });
}

// One action whose answer is replaced by a web page that is well-formed XML.
struct PageCase {
  const char* name;
  const char* script;
  std::vector<int> exchangeBox;
  std::function<void(StepEngine&)> act;
  const char* failure;
};

void PrintTo(const PageCase& c, std::ostream* os) {
  *os << c.name;
}

class AWebPageAnswer : public StepHarness, public ::testing::WithParamInterface<PageCase> {};

// What a success would have changed: the boxes and the money.
std::vector<std::string> Holdings(StepEngine& e) {
  std::vector<std::string> held{e.Tables().player.UserMoney};
  for (const auto* box : {&e.Tables().changebox, &e.Tables().storebox}) {
    for (const auto& row : *box) held.push_back(std::to_string(row.record.CardId));
  }
  return held;
}

TEST_P(AWebPageAnswer, IsOneFailureLineAndChangesNothing) {
  const PageCase& c = GetParam();
  Choose(11, 1, 11, 1, false);
  Boxes(c.exchangeBox, {});
  server->AddFault(std::string("/cgi-bin/") + c.script, Fault{FaultKind::kWebPage});
  RunStep([&](StepEngine& e) {
    const auto before = Holdings(e);
    c.act(e);
    EXPECT_EQ(Holdings(e), before);
  });
  EXPECT_EQ(Requests(c.script).size(), 1u);
  EXPECT_EQ(StepTexts(), std::vector<std::string>{c.failure});
  EXPECT_EQ(host.Prompts(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Actions, AWebPageAnswer,
    ::testing::Values(PageCase{"Purchase",
                               "card_market_npc_buy",
                               {1101},
                               [](StepEngine& e) { e.BuyCard(1108); },
                               "[魔卡]购买卡片信息失败。"},
                      PageCase{"Exchange",
                               "card_market_npc_exchange",
                               {1301},
                               [](StepEngine& e) {
                                 e.BuildProgress(1);
                                 e.CountBoth();
                                 e.Tables().ShopCard1.Add("0", TMarketCard{1101, "", 11}, {"", ""});
                                 e.ExchangeCheck();
                               },
                               "[魔卡]和商城交换卡片失败。"},
                      PageCase{"StorageMove",
                               "card_user_storage_exchange",
                               {1101},
                               [](StepEngine& e) {
                                 e.Tables().changebox.At(0).checked = true;
                                 e.PutIntoSafe();
                               },
                               "[魔卡]移动卡片失败。"},
                      PageCase{"MoneyDraw",
                               "card_user_money_draw",
                               {1101},
                               [](StepEngine& e) { e.MoneyDraw(); },
                               "[魔卡]领取每日奖励失败。"}),
    [](const ::testing::TestParamInfo<PageCase>& info) { return info.param.name; });

}  // namespace
}  // namespace vandri::test
