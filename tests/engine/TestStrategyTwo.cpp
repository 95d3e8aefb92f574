/*
 * Exercises the friend-stove, stove, exchange, random-draw and money-draw steps of StepEngine at
 * set times of day. Clock times are counted from kMidnight, and a step sees them kFirstPause
 * seconds later. The fixture's At, Chances, Friends and Numbers set the clock, fix the server's
 * chances, name two friends and save the draw settings. Each test checks request bodies from the
 * server journal and, where needed, the engine's tables inside the step. The last test runs one
 * whole TCardThread cycle to see the interval that the market time gives.
 */
#include <gtest/gtest.h>

#include "engine/StepEngine.h"

namespace vandri::test {
namespace {

using sim::Fault;
using sim::FaultKind;

constexpr std::int64_t kMidnight = 1'699'977'600;  // 2023-11-15 00:00 Beijing

// A step runs after the cycle's first pause of 10 s.
constexpr std::int64_t kFirstPause = 10;

class StrategyTwo : public StepHarness {
 protected:
  void At(int hour, int minute, int second = 0) {
    // At(10, 0) sets 36000 s past kMidnight, so a step then runs at 36010.
    clock.SetRawUnixMs((kMidnight + hour * 3600 + minute * 60 + second) * 1000);
  }
  // Chances that neither grow on the server nor in the engine during the test.
  void Chances(int chances) {
    server->WithWorld([&](sim::World& w) {
      sim::Account& a = *w.FindAccount("10001");
      a.chances = chances;
      // Puts the server's next growth so far beyond any clock these tests set that the count given
      // here holds throughout.
      a.chanceClock = std::int64_t{1} << 50;
      a.regti = 1799;  // the next growth point lies just before the end of the half hour
      return 0;
    });
  }
  void Friends(const std::string& first, const std::string& second) {
    TCardSet sets = settings.CardSet();
    sets.Friend_0 = first;
    sets.Friend_1 = second;
    settings.SaveCardSet(sets);
  }
  void Numbers(int type, int min, int max, int from, int to) {
    TCardNum num = settings.CardNum();
    num.GetCardType = type;
    num.CardNumMin = min;
    num.CardNumMax = max;
    num.CardTimeMin = from;
    num.CardTimeMax = to;
    settings.SaveCardNum(num);
  }
  std::vector<std::string> Bodies(const std::string& script) const {
    std::vector<std::string> bodies;
    for (const auto& e : Requests(script)) bodies.push_back(e.body);
    return bodies;
  }
};

TEST_F(StrategyTwo, FriendStovesAreUsedFromEightUntilBeforeTen) {
  // Each case is an hour, a minute and the expected steals: 7:59 and 22:00 lie outside the window,
  // 8:00 and 21:59 inside it.
  const std::tuple<int, int, std::size_t> cases[] = {
      {7, 59, 0}, {8, 0, 1}, {21, 59, 1}, {22, 0, 0}};
  for (const auto& [hour, minute, steals] : cases) {
    Choose(11, 1, 11, 1, false);
    Friends("20001", "20002");
    Boxes({1102, 1105, 1108}, {});
    // An empty first friend stove means the one steal names opuin=20001 and takes the three basic
    // cards of 1112 from exchange slots 0-2.
    server->WithWorld(
        [](sim::World& w) { return w.FindAccount("10001")->friendStoves[0] = {}, 0; });
    At(hour, minute);
    server->ClearJournal();
    RunStep([](StepEngine& e) { e.CheckFriendStoves(); });
    const auto bodies = Bodies("card_stove_steal");
    ASSERT_EQ(bodies.size(), steals) << hour << ":" << minute;
    if (steals == 1) {
      EXPECT_EQ(
          bodies[0],
          "ver=1&targetid=1112&themeid=11&targettype=1&opuin=20001&slot1=0&slottype1=0&slot2=1&"
          "slottype2=0&slot3=2&slottype3=0");
    }
  }
}

TEST_F(StrategyTwo, ARedDiamondPlayerUsesTheSecondFriendWhenTheFirstIsBusy) {
  Choose(11, 1, 11, 1, false);
  Friends("20001", "20002");
  Boxes({1102, 1105, 1108}, {});
  At(9, 0);
  server->WithWorld([](sim::World& w) {
    sim::Account& a = *w.FindAccount("10001");
    a.redvip = true;
    // The first friend's stove holds 1113 for 99999 s from midnight, so it is busy all day.
    a.friendStoves[0] = {"20001", 1113, kMidnight, 99999};
    return 0;
  });
  RunStep([](StepEngine& e) {
    e.CheckFriendStoves();
    EXPECT_EQ(e.Tables().stovebox.At(7).record.CardId, 1112);  // the first empty friend slot
    EXPECT_EQ(e.Tables().stovebox.At(7).record.OpUin, "20002");
  });
  ASSERT_EQ(Requests("card_stove_steal").size(), 1u);
  EXPECT_NE(Bodies("card_stove_steal")[0].find("&opuin=20002&"), std::string::npos);
}

TEST_F(StrategyTwo, ACardIsTakenDownOnlyAfterItsFinishTime) {
  At(10, 0);
  server->WithWorld([](sim::World& w) {
    sim::StoveSlot stove;
    stove.cardId = 1109;
    stove.btime = kMidnight + 10 * 3600 - 1800;
    stove.locktime = 1800 + kFirstPause;  // done exactly when the step runs
    return w.FindAccount("10001")->stoves[0] = stove, 0;
  });
  RunStep([this](StepEngine& e) {
    e.CheckStoves();
    EXPECT_TRUE(Requests("card_stove_refinedcard_get").empty());
    // At the step the clock sits exactly on the finish time; only one second later does
    // CheckStoves send the take-down.
    clock.Advance(std::chrono::seconds(1));
    e.CheckStoves();
    EXPECT_EQ(Requests("card_stove_refinedcard_get").size(), 1u);
  });
}

TEST_F(StrategyTwo, TheGuestSlotIsPinnedMoreThanFiveMinutesAfterItsFinish) {
  At(10, 0);
  server->WithWorld([](sim::World& w) {
    sim::Account& a = *w.FindAccount("10001");
    a.guest.cardId = 1209;
    a.guest.btime = kMidnight + 10 * 3600 - 2100;
    a.guest.locktime = 1800 + kFirstPause;  // done 300 s before the step runs
    a.guest.uin = "20002";
    a.nextGuestAt = 0;
    return 0;
  });
  RunStep([this](StepEngine& e) {
    e.CheckStoves();
    EXPECT_TRUE(Requests("card_stove_pin").empty());
    // At the step exactly 300 s have passed since the finish, which is not more than five minutes.
    // One second more makes it 301, the pin goes out and guest slot 5 is cleared.
    clock.Advance(std::chrono::seconds(1));
    e.CheckStoves();
    EXPECT_EQ(e.Tables().stovebox.At(5).record.CardId, 0);
  });
  EXPECT_EQ(Bodies("card_stove_pin"),
            (std::vector<std::string>{"slotid=5&slottype=1&opuin=20002&ver=1&uin=10001"}));
}

TEST_F(StrategyTwo, ACollectSendsItsCodeTwice) {
  At(10, 0);
  server->WithWorld([](sim::World& w) {
    w.FindAccount("10001")->friendStoves[0] = {"20001", 1112, kMidnight, 3600};
    return 0;
  });
  server->AddFault("/cgi-bin/card_stove_stealcard_get",
                   Fault{FaultKind::kCode, -1103, "请输入验证码"});
  host.ScriptPrompts({RecordingHost::Reply::kServerCode});
  RunStep([](StepEngine& e) {
    e.CheckStoves();
    EXPECT_EQ(e.Tables().stovebox.At(6).record.CardId, 0);
    EXPECT_EQ(e.Tables().stovebox.At(6).record.OpUin, "");
  });
  const auto bodies = Bodies("card_stove_stealcard_get");
  ASSERT_EQ(bodies.size(), 2u);
  // The first collect carries an empty code= item. After the -1103 prompt, the retry fills that
  // item with the server's code and appends a second code= item carrying the same code.
  EXPECT_EQ(bodies[0], "slottype=1&code=&ver=1&opuin=20001&slotid=5&uin=10001");
  const std::string code = server->LastCaptchaCode();
  EXPECT_EQ(bodies[1],
            "slottype=1&code=" + code + "&ver=1&opuin=20001&slotid=5&uin=10001&code=" + code);
}

TEST_F(StrategyTwo, ExchangeBatchesGiveTheLastTokensFirst) {
  Choose(11, 1, 11, 1, false);
  Boxes({1301, 1302, 1303, 1304}, {});
  TCardNum num = settings.CardNum();
  num.CardChangeNum = 9;
  settings.SaveCardNum(num);
  RunStep([](StepEngine& e) {
    e.BuildProgress(1);
    e.CountBoth();
    auto& shop = e.Tables().ShopCard1;
    shop.Add("0", TMarketCard{1101, "", 11}, {"", ""});
    shop.Add("1", TMarketCard{1102, "", 11}, {"", ""});
    e.Tables().ShopCard2.Add("0", TMarketCard{1103, "", 11}, {"", ""});  // next five minutes: never
    e.ExchangeCheck();
  });
  // Each exchange gives two tokens taken from the end of the exchange box: 1101 gets 1304 and 1303
  // from slots 3 and 2, then 1102 gets 1302 and 1301. Entries are card_slot_0, joined by |.
  EXPECT_EQ(Bodies("card_market_npc_exchange"),
            (std::vector<std::string>{"destcard=1101&desttheme=11&srcinfo=1304_3_0|1303_2_0",
                                      "destcard=1102&desttheme=11&srcinfo=1302_1_0|1301_0_0"}));
}

TEST_F(StrategyTwo, CardMaxEndsTheSearchForACard) {
  Choose(11, 1, 11, 1, false);
  Boxes({1301, 1302, 1101}, {});
  TCardNum num = settings.CardNum();
  // With CardMax 1 and 1101 already held once, the shop's 1101 is not sought, so no exchange goes
  // out even though spare cards are held.
  num.CardMax = 1;
  settings.SaveCardNum(num);
  RunStep([](StepEngine& e) {
    e.BuildProgress(1);
    e.CountBoth();
    e.Tables().ShopCard1.Add("0", TMarketCard{1101, "", 11}, {"", ""});
    e.ExchangeCheck();
  });
  EXPECT_TRUE(Requests("card_market_npc_exchange").empty());
}

TEST_F(StrategyTwo, TheHourWindowOfDrawsAcrossMidnight) {
  // The window runs from 22 to 6 across midnight. 23:00 and 5:00 draw, while 6:00 (the end hour)
  // and 21:00 do not.
  const std::tuple<int, std::size_t> cases[] = {{23, 1}, {5, 1}, {6, 0}, {21, 0}};
  for (const auto& [hour, draws] : cases) {
    Numbers(2, 0, 0, 22, 6);
    Chances(1);
    At(hour, 0, 5);
    server->ClearJournal();
    RunStep([](StepEngine& e) { e.RandomCardCheck(); });
    EXPECT_EQ(Requests("card_user_random_get").size(), draws) << hour;
  }
}

TEST_F(StrategyTwo, ABatchOfDrawsByTheNumberOfChances) {
  Numbers(1, 0, 2, 0, 0);
  Chances(2);
  At(10, 0, 5);
  RunStep([](StepEngine& e) { e.RandomCardCheck(); });
  // 2 - 0 + 1 draws, fixed before the first; the third finds no chance left on the server.
  EXPECT_EQ(Bodies("card_user_random_get"),
            (std::vector<std::string>{"iSlotNo=6", "iSlotNo=7", "iSlotNo=8"}));
  const auto texts = StepTexts();
  EXPECT_EQ(texts.back(), "[魔卡]没有随机取卡的机会了。");
}

TEST_F(StrategyTwo, AMoneyDrawRefusalLogsTheSecondAttribute) {
  // A lastgetmoneyti at kStart makes the server refuse, and the step logs that refusal without
  // prompting.
  server->WithWorld(
      [](sim::World& w) { return w.FindAccount("10001")->lastgetmoneyti = kStart, 0; });
  RunStep([](StepEngine& e) { e.MoneyDraw(); });
  EXPECT_EQ(StepTexts(),
            (std::vector<std::string>{"[魔卡]领取每日奖励失败:今天已经领过奖励了，明天再来吧。"}));
  EXPECT_EQ(host.Prompts(), 0);
}

}  // namespace
}  // namespace vandri::test

namespace vandri::test {
namespace {

TEST_F(StrategyTwo, AMarketTimeOfFifteenGivesTheShortCycle) {
  Choose(11, 1, 11, 1, false);
  Boxes({1301}, {});  // a spare basic card of another theme; theme 11 lacks every basic card
  // The market is read 10 s into the cycle, 15 s before its window ends.
  clock.SetRawUnixMs(((kStart / 300) * 300 + 285 - kFirstPause) * 1000);
  TCardThread engine(Context(), "10001", cookie);
  host.OnCycle(1, [&] { engine.RequestQuit(); });
  host.Attach(engine);
  engine.Launch();
  engine.Post(commands::Start{});
  host.WaitForCycles(1);
  engine.Quit();
  // The 15 s left in the five-minute market window becomes the interval, and the random-draw
  // status never appears in that short cycle.
  EXPECT_EQ(host.Snapshot()->values.Interval, 15);
  const auto statuses = host.Statuses();
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), "检查获取随机卡片中..."), 0);
  const auto texts = StepTexts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "[魔卡]读取卡片信息成功。"), texts.end());
  // The six shop entries carry names taken from the catalogue read in the same cycle.
  EXPECT_EQ(host.Snapshot()->ShopCard1->Size(), 6u);
  EXPECT_FALSE(
      host.Snapshot()->ShopCard1->At(0).subItems[0].empty());  // names from the catalogue
  EXPECT_EQ(
      Requests("card_market_npc_exchange_read").at(0).query.rfind("type=0&step=1&timestamp=", 0),
      0u);
}

}  // namespace
}  // namespace vandri::test
