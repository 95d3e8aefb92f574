#include <gtest/gtest.h>

#include "core/data/CardViews.h"
#include "engine/StepEngine.h"

namespace vandri::test {
namespace {

using sim::Fault;
using sim::FaultKind;

class Market : public StepHarness {};

TEST_F(Market, ExchangeBatchesGiveTheLastTokensFirst) {
  Choose(11, 1, 11, 1, false);
  Boxes({1301, 1302, 1303, 1304}, {});
  TCardNum num = settings.CardNum();
  num.exchangeBatchMax = 9;
  settings.SaveCardNum(num);
  RunStep([](EngineFamilies& e) {
    e.progress.Build(1);
    e.progress.CountBoth();
    auto& shop = e.context.tables.ShopCard1;
    shop.Append(TMarketCard{1101, "", 11, 0});
    shop.Append(TMarketCard{1102, "", 11, 1});
    e.context.tables.ShopCard2.Append(TMarketCard{1103, "", 11, 0});  // next five minutes: never
    e.market.ExchangeCheck();
  });
  EXPECT_EQ(Bodies("card_market_npc_exchange"),
            (std::vector<std::string>{"destcard=1101&desttheme=11&srcinfo=1304_3_0|1303_2_0",
                                      "destcard=1102&desttheme=11&srcinfo=1302_1_0|1301_0_0"}));
}

TEST_F(Market, CardMaxEndsTheSearchForACard) {
  Choose(11, 1, 11, 1, false);
  Boxes({1301, 1302, 1101}, {});
  TCardNum num = settings.CardNum();
  num.maxStoredCopies = 1;
  settings.SaveCardNum(num);
  RunStep([](EngineFamilies& e) {
    e.progress.Build(1);
    e.progress.CountBoth();
    e.context.tables.ShopCard1.Append(TMarketCard{1101, "", 11, 0});
    e.market.ExchangeCheck();
  });
  EXPECT_TRUE(Requests("card_market_npc_exchange").empty());
}

TEST_F(Market, AMarketTimeOfFifteenGivesTheShortCycle) {
  Choose(11, 1, 11, 1, false);
  Boxes({1301}, {});  // a spare basic card of another theme; theme 11 lacks every basic card
  // The market is read 10 s into the cycle, 15 s before its window ends.
  clock.SetRawUnixMs(((kStart / 300) * 300 + 285 - kFirstPause) * 1000);
  RunCycles(1);
  EXPECT_EQ(host.Snapshot()->values.Interval, 15);
  const auto statuses = host.Statuses();
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), "检查获取随机卡片中..."), 0);
  const auto texts = StepTexts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "[魔卡]读取卡片信息成功。"), texts.end());
  EXPECT_EQ(host.Snapshot()->ShopCard1->Size(), 6u);
  const auto snapshot = host.Snapshot();
  EXPECT_FALSE(MarketNames(snapshot->ShopCard1->At(0).record, *snapshot->catalogue).card.empty());
  for (std::size_t i = 0; i < snapshot->ShopCard1->Size(); ++i) {
    EXPECT_EQ(snapshot->ShopCard1->At(i).record.Offer, static_cast<std::int32_t>(i));
  }
  EXPECT_EQ(
      Requests("card_market_npc_exchange_read").at(0).query.rfind("type=0&step=1&timestamp=", 0),
      0u);
}

}  // namespace
}  // namespace vandri::test

namespace vandri::test {
namespace {

struct NoReading {
  const char* what;
  bool checkRead;
  std::optional<Fault> fault;
  const char* line;
  bool asks;  // a code is asked (the game then keeps asking at every request)
  int lost;
};

void PrintTo(const NoReading& c, std::ostream* os) {
  *os << c.what;
}

class MarketWithoutReading : public StepHarness, public ::testing::WithParamInterface<NoReading> {};

// A market read that is switched off, fails or is refused leaves the cycle as one without a
// market window: every other step still runs. The market's refusals are read by their code.
TEST_P(MarketWithoutReading, TheFullCycleRunsAndRefusalsGoByTheirCode) {
  const NoReading& c = GetParam();
  Choose(11, 1, 11, 1, false);  // theme 11 lacks its basic cards; a basic card of 13 is spare
  Boxes({1301}, {});
  TCardSet sets = settings.CardSet();
  sets.readMarket = c.checkRead;
  settings.SaveCardSet(sets);
  if (c.fault) server->AddFault("/cgi-bin/card_market_npc_exchange_read", *c.fault);

  RunCycles(1);

  const auto texts = StepTexts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), c.line), texts.end());
  EXPECT_EQ(host.Prompts() > 0, c.asks);
  EXPECT_EQ(host.SessionsLost(), c.lost);
  const auto statuses = host.Statuses();
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), "检查获取随机卡片中..."), 1);
  // After a lost session the same read goes again and succeeds.
  const bool read =
      std::find(texts.begin(), texts.end(), "[魔卡]读取卡片信息成功。") != texts.end();
  EXPECT_EQ(read, c.lost == 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MarketWithoutReading,
    ::testing::Values(NoReading{"SwitchedOff", false, std::nullopt,
                                "[系统]系统设置为不自动读取商店卡片信息。", false, 0},
                      NoReading{"AnErrorPage", true, Fault{FaultKind::kHtmlPage},
                                "[魔卡]读取商卡片信息失败。", false, 0},
                      NoReading{"ARefusal", true, Fault{FaultKind::kCode, -2001, "系统繁忙"},
                                "[魔卡]读取商卡片信息失败。", false, 0},
                      NoReading{"ACodeWantedAndCancelled", true,
                                Fault{FaultKind::kCode, -1103, "请输入验证码"},
                                "[魔卡]读取商城卡片信息需要输入验证码。", true, 0},
                      NoReading{"ALostSession", true, Fault{FaultKind::kCode, -1001, "登录超时"},
                                "[魔卡]系统提示:需要重新打开软件重新登录。", false, 1}),
    [](const ::testing::TestParamInfo<NoReading>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace vandri::test
