/*
 * Drives single StepEngine strategy steps against the practice server. Each test seeds the
 * server's account (boxes, stoves, guest slot) and the settings, runs one step through RunStep,
 * then checks the engine's tables inside the step, the request bodies in the server journal and
 * the logged step texts. The steps covered are refining, taking a card down, selling, moving
 * ticked cards to the safe box, handing in a set and buying a missing basic card, followed by the
 * switches that turn buying, selling and hand-in off.
 */
#include <gtest/gtest.h>

#include "engine/StepEngine.h"

namespace vandri::test {
namespace {

using sim::Fault;
using sim::FaultKind;

// Theme 11 of the practice catalogue: basic cards 1101-1108; 1109 from 1101, 1102, 1103; 1112
// (price 40) from 1102, 1105, 1108; theme 12's 1209 has price 20, theme 13's 1312 price 40.
sim::StoveSlot Stove(int card, std::int64_t btime, std::int64_t locktime) {
  // Fields are copied as given: btime is the start and locktime the length, so the card is done at
  // btime + locktime. For example, Stove(1109, kStart - 4000, 1800) finished 2200 s before kStart.
  sim::StoveSlot stove;
  stove.cardId = card;
  stove.btime = btime;
  stove.locktime = locktime;
  return stove;
}

class StrategySteps : public StepHarness {
 protected:
  // Every server stove gets card 1114, started 7200 s before `finish` with a 7200 s lock, so all
  // of them end exactly at `finish`.
  void BusyStoves(std::int64_t finish) {
    server->WithWorld([&](sim::World& w) {
      for (auto& stove : w.FindAccount("10001")->stoves) stove = Stove(1114, finish - 7200, 7200);
      return 0;
    });
  }
  // Reads card ids straight from the server's world: the safe box when `safe` is true, the
  // exchange box otherwise. A test can then confirm that the server agrees with the engine's
  // tables.
  std::vector<int> Held(bool safe) {
    return server->WithWorld([&](sim::World& w) {
      std::vector<int> ids;
      for (const auto& slot :
           safe ? w.FindAccount("10001")->storebox : w.FindAccount("10001")->changebox) {
        ids.push_back(slot.cardId);
      }
      return ids;
    });
  }
};

TEST_F(StrategySteps, RefineChoosesTheSafeBoxFirstAndEmptiesTheSources) {
  // The exchange box holds 1101, 1102 and the safe box holds 1103, 1101. The 1101 comes from safe
  // slot 1 rather than exchange slot 0 (slot1=1&slottype1=1), and 1103 comes from safe slot 0, so
  // slottype 1 names the safe box and 0 the exchange box.
  Boxes({1101, 1102}, {1103, 1101});
  RunStep([](StepEngine& e) {
    e.RefineCard(1109);
    const auto& t = e.Tables();
    EXPECT_EQ(t.stovebox.At(0).record.CardId, 1109);
    EXPECT_EQ(t.storebox.At(0).record.CardId, 0);
    EXPECT_EQ(t.storebox.At(1).record.CardId, 0);
    EXPECT_EQ(t.changebox.At(1).record.CardId, 0);
    EXPECT_EQ(t.changebox.At(0).record.CardId, 1101);
    EXPECT_EQ(t.stovebox.At(0).subItems[2].size(), 19u);  // the finish time's stamp
  });
  const auto sent = Requests("card_stove_refine");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].body,
            "ver=1&targetid=1109&themeid=11&targettype=1&slot1=1&slottype1=1&slot2=1&slottype2=0&"
            "slot3=0&slottype3=1");
  ASSERT_EQ(StepTexts().size(), 1u);
  EXPECT_EQ(StepTexts()[0].rfind("[魔卡]【", 0), 0u);
  EXPECT_NE(StepTexts()[0].find("】卡片进入炼卡炉。"), std::string::npos);
  EXPECT_EQ(Held(false)[0], 1101);  // the server agrees
  EXPECT_EQ(Held(true)[0], 0);
}

TEST_F(StrategySteps, ARefusedRefineLogsTheMessageAndChangesNothing) {
  Boxes({1101, 1102, 1103}, {});
  // The refusal's message becomes the whole log line after the game prefix, and neither the stove
  // nor the exchange box changes.
  server->AddFault("/cgi-bin/card_stove_refine", Fault{FaultKind::kCode, -2001, "炼卡炉已满"});
  RunStep([](StepEngine& e) {
    e.RefineCard(1109);
    EXPECT_EQ(e.Tables().stovebox.At(0).record.CardId, 0);
    EXPECT_EQ(e.Tables().changebox.At(0).record.CardId, 1101);
  });
  EXPECT_EQ(StepTexts(), (std::vector<std::string>{"[魔卡]炼卡炉已满"}));
}

TEST_F(StrategySteps, ARefineAskedForACodeIsSentAgainWithIt) {
  Boxes({1101, 1102, 1103}, {});
  // The -1103 code makes the step prompt once. The scripted reply enters the server's own code,
  // and the resent body is the first body with &code= and that code appended.
  server->AddFault("/cgi-bin/card_stove_refine", Fault{FaultKind::kCode, -1103, "请输入验证码"});
  host.ScriptPrompts({RecordingHost::Reply::kServerCode});
  RunStep([](StepEngine& e) {
    e.RefineCard(1109);
    EXPECT_EQ(e.Tables().stovebox.At(0).record.CardId, 1109);
  });
  const auto sent = Requests("card_stove_refine");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].body, sent[0].body + "&code=" + server->LastCaptchaCode());
  EXPECT_EQ(StepTexts().front(), "[魔卡]卡片进入炼卡炉需要输入验证码。");
}

TEST_F(StrategySteps, SwitchedOffOrNoFreeStoveSendsNothing) {
  Boxes({1101, 1102, 1103}, {});
  TCardSet sets = settings.CardSet();
  sets.Check_Stove_Refine = false;
  settings.SaveCardSet(sets);
  RunStep([](StepEngine& e) {
    e.RefineCard(1109);
  });
  EXPECT_TRUE(Requests("card_stove_refine").empty());
  EXPECT_EQ(StepTexts(), (std::vector<std::string>{"[系统]系统设置不需要自动炼卡。"}));
}

TEST_F(StrategySteps, AGuestStillRefiningMakesOneFreeStoveCountAsNone) {
  Boxes({1101, 1102, 1103}, {});
  // Own stove 0 is busy for 7200 s, and a friend's 1209 fills the guest slot for 600 s. The free
  // own stove that is left counts as none, so nothing is sent or logged.
  server->WithWorld([](sim::World& w) {
    sim::Account& a = *w.FindAccount("10001");
    a.stoves[0] = Stove(1114, kStart, 7200);
    a.guest = Stove(1209, kStart, 600);
    a.guest.uin = "20001";
    return 0;
  });
  RunStep([](StepEngine& e) {
    e.RefineCard(1109);
  });
  EXPECT_TRUE(Requests("card_stove_refine").empty());
  EXPECT_TRUE(StepTexts().empty());
}

TEST_F(StrategySteps, TakeDownSendsAnEmptyCodeItemAndFillsTheBox) {
  Boxes({1101}, {});
  server->WithWorld([](sim::World& w) {
    return w.FindAccount("10001")->stoves[0] = Stove(1109, kStart - 4000, 1800), 0;
  });
  RunStep([](StepEngine& e) {
    e.TakeDownCard(0);
    EXPECT_EQ(e.Tables().stovebox.At(0).record.CardId, 0);
    EXPECT_EQ(e.Tables().changebox.At(1).record.CardId, 1109);
  });
  const auto sent = Requests("card_stove_refinedcard_get");
  ASSERT_EQ(sent.size(), 1u);
  // The body carries an empty code= item. The card lands in exchange slot 1, the first empty slot
  // after the 1101 in slot 0.
  EXPECT_EQ(sent[0].body, "slottype=1&code=&slotid=0&ver=1&uin=10001");
  ASSERT_EQ(StepTexts().size(), 1u);
  EXPECT_NE(StepTexts()[0].find("】从主人家炼卡炉取下，保存在换卡箱内。"), std::string::npos);
}

TEST_F(StrategySteps, ABoxSlotOutsideTheTableIsRefusedWithTheFailureLine) {
  Boxes({1101}, {});
  server->WithWorld([](sim::World& w) {
    return w.FindAccount("10001")->stoves[0] = Stove(1109, kStart - 4000, 1800), 0;
  });
  RunStep([](StepEngine& e) {
    e.Tables().changebox.Clear();  // the engine's box is smaller than the server's
    e.Tables().storebox.Clear();
    e.TakeDownCard(0);
    EXPECT_EQ(e.Tables().stovebox.At(0).record.CardId, 1109);
  });
  EXPECT_EQ(StepTexts(), (std::vector<std::string>{"[魔卡]从主人家取卡失败。"}));
}

TEST_F(StrategySteps, TheSellRulesInOrder) {
  Choose(11, 1, 12, 2);
  // Every stove stays busy until kStart + 99999, so no stove is free during the sale step.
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
  // Each case rewrites both boxes and clears the journal, so exactly one sale is counted per case.
  // slot_no is the sold card's exchange slot: 2 for 1209, 1 for 1312.
  for (const auto& c : cases) {
    Boxes(c.exchange, safe);
    server->ClearJournal();
    RunStep([](StepEngine& e) { e.SellCheck(true); });
    const auto sent = Requests("card_market_npc_sell");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, c.sold);
  }
  EXPECT_NE(StepTexts().back().find("】成功，增加金币:40。"), std::string::npos);
}

TEST_F(StrategySteps, SetOneCardsHeldOnceAreNeverSold) {
  Choose(11, 1, 12, 2);
  BusyStoves(kStart + 99999);
  Boxes({1101, 1102, 1103, 1104, 1105, 1106, 1107, 1108, 1109, 1110},
        {1301, 1302, 1303, 1304, 1305, 1306, 1307, 1308});
  RunStep([](StepEngine& e) { e.SellCheck(true); });
  EXPECT_TRUE(Requests("card_market_npc_sell").empty());
}

TEST_F(StrategySteps, StoringThreeTickedCardsIntoOneEmptySlotMovesTheFirst) {
  // Seven safe slots are filled, leaving slot 7 as the only room. Of the three ticked exchange
  // slots, only slot 0's 1101 moves (src=0, desc=7); its tick is cleared while slot 1 keeps its
  // tick.
  Boxes({1101, 1102, 1103}, {1301, 1302, 1303, 1304, 1305, 1306, 1307});
  RunStep([](StepEngine& e) {
    for (int slot : {0, 1, 2}) e.Tables().changebox.At(slot).checked = true;
    e.PutIntoSafe();
    EXPECT_EQ(e.Tables().storebox.At(7).record.CardId, 1101);
    EXPECT_FALSE(e.Tables().changebox.At(0).checked);
    EXPECT_TRUE(e.Tables().changebox.At(1).checked);  // no room left for it
  });
  const auto sent = Requests("card_user_storage_exchange");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].body, "type=0&uin=10001&src=0&desc=7");
  EXPECT_NE(StepTexts()[0].find("】从换卡箱移动到保险箱成功。"), std::string::npos);
}

TEST_F(StrategySteps, HandingInTheFirstSetSwapsTheSetsInTheSettingsFile) {
  Choose(11, 1, 12, 2);
  std::vector<int> all;
  // Cards 1101-1114 are split so that the first ten fill the exchange box and the last four the
  // safe box, completing theme 11.
  for (int id = 1101; id <= 1114; ++id) all.push_back(id);
  Boxes(std::vector<int>(all.begin(), all.begin() + 10),
        std::vector<int>(all.begin() + 10, all.end()));
  RunStep([](StepEngine& e) { e.SubmitCheck(); });
  const auto sent = Requests("card_collection_add");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].body, "theme=11&themetype=0&giftid=1");
  TCardSet saved;
  // The hand-in swaps the theme and gift of the two sets, both in the saved file and in the live
  // settings.
  settings.Files().LoadCardSet("10001", saved);
  EXPECT_EQ(std::tie(saved.card_theme_0, saved.card_gift_0, saved.card_theme_1, saved.card_gift_1),
            std::make_tuple(12, 2, 11, 1));
  EXPECT_EQ(settings.CardSet().card_theme_0, 12);
}

TEST_F(StrategySteps, TheWorkedExampleBuysItsMissingBasicCard) {
  // Theme 11's top card needs 1109, 1111 and 1112; the player holds 1109 and 1111 and two of the
  // basic cards of 1112, so the walk goes to 1112 and buys its missing basic card 1108.
  Choose(11, 1, 11, 1, false);
  Boxes({1102, 1105}, {1109, 1111});
  RunStep([](StepEngine& e) { e.PlanNextAction(); });
  const auto bought = Requests("card_market_npc_buy");
  ASSERT_FALSE(bought.empty());
  EXPECT_EQ(bought[0].body, "theme_id=11&card_id=1108");
}

}  // namespace
}  // namespace vandri::test

namespace vandri::test {
namespace {

class SwitchedOff : public StrategySteps {};

TEST_F(SwitchedOff, EachSwitchLogsItsLineAndSendsNothing) {
  struct Case {
    // A member pointer to the switch lets each case clear only that flag on a default-constructed
    // TCardSet before saving it.
    bool TCardSet::*setting;
    std::function<void(StepEngine&)> step;
    const char* script;
    const char* line;
  };
  const Case cases[] = {
      {&TCardSet::CheckBuy, [](StepEngine& e) { e.BuyCard(1101); },
       "card_market_npc_buy", "[系统]系统设置不自动买卡。"},
      {&TCardSet::CheckSale,
       [](StepEngine& e) {
         // Every box row gets a theme-13 card of price 10 and every stove gets 1114, so no stove
         // is free when SellCheck runs.
         for (auto* box : {&e.Tables().changebox, &e.Tables().storebox}) {
           for (auto& row : *box)
             row.record.CardId = 1301, row.record.ThemeId = 13, row.record.Price = 10;
         }
         for (auto& stove : e.Tables().stovebox) stove.record.CardId = 1114;
         e.SellCheck(true);
       },
       "card_market_npc_sell", "[系统]当前系统设置为不自动卖卡。"},
      {&TCardSet::Check_card_colleaction_add, [](StepEngine& e) { e.SubmitCheck(); },
       "card_collection_add", "[系统]魔卡设置不自动提交提交卡片组。"},
  };
  for (const auto& c : cases) {
    TCardSet sets;
    sets.*c.setting = false;
    settings.SaveCardSet(sets);
    server->ClearJournal();
    RunStep(c.step);
    EXPECT_TRUE(Requests(c.script).empty()) << c.script;
    const auto texts = StepTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), c.line), texts.end()) << c.line;
  }
}

}  // namespace
}  // namespace vandri::test
