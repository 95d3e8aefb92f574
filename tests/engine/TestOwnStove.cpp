/*
 * Tests the engine's own-stove steps against the simulated server. Refine picks source cards from
 * the boxes, sends one refine request and updates the engine's tables; TakeDown moves a finished
 * card into the exchange box. Boxes fills the exchange box from its first list and the safe box
 * from its second. RunStep runs a step inside the engine, and Held reads the server account's
 * boxes afterwards, so each test checks both the request body and both sides' state.
 */
#include <gtest/gtest.h>

#include "core/data/CardViews.h"
#include "engine/StepEngine.h"

namespace vandri::test {
namespace {

using sim::Fault;
using sim::FaultKind;

class OwnStove : public StepHarness {};

// 1109 is made from 1101, 1102 and 1103; the safe-box 1101 is used before the exchange-box copy,
// so the exchange box keeps its 1101.
TEST_F(OwnStove, RefineChoosesTheSafeBoxFirstAndEmptiesTheSources) {
  Boxes({1101, 1102}, {1103, 1101});
  RunStep([](EngineFamilies& e) {
    e.ownStove.Refine(1109);
    const auto& t = e.context.tables;
    EXPECT_EQ(t.stovebox.At(0).record.CardId, 1109);
    EXPECT_EQ(t.storebox.At(0).record.CardId, 0);
    EXPECT_EQ(t.storebox.At(1).record.CardId, 0);
    EXPECT_EQ(t.changebox.At(1).record.CardId, 0);
    EXPECT_EQ(t.changebox.At(0).record.CardId, 1101);
    EXPECT_EQ(StoveFinishText(t.stovebox.At(0).record).size(), 19u);  // the finish time's stamp
  });
  const auto sent = Requests("card_stove_refine");
  ASSERT_EQ(sent.size(), 1u);
  // Each source is a slot and a slot type, 1 for the safe box and 0 for the exchange box: 1101
  // from safe slot 1, 1102 from exchange slot 1 and 1103 from safe slot 0.
  EXPECT_EQ(sent[0].body,
            "ver=1&targetid=1109&themeid=11&targettype=1&slot1=1&slottype1=1&slot2=1&slottype2=0&"
            "slot3=0&slottype3=1");
  ASSERT_EQ(StepTexts().size(), 1u);
  EXPECT_EQ(StepTexts()[0].rfind("[魔卡]【", 0), 0u);
  EXPECT_NE(StepTexts()[0].find("】卡片进入炼卡炉。"), std::string::npos);
  EXPECT_EQ(Held(false)[0], 1101);  // the server agrees
  EXPECT_EQ(Held(true)[0], 0);
}

TEST_F(OwnStove, ARecipeThatNamesACardTwiceTakesTwoSlots) {
  // Theme 12's 1213 is made from 1210 and 1203 twice.
  Boxes({1210, 1203}, {});
  RunStep([](EngineFamilies& e) { e.ownStove.Refine(1213); });
  EXPECT_TRUE(Requests("card_stove_refine").empty());  // one 1203 is not enough

  Boxes({1210, 1203}, {1203});
  RunStep([](EngineFamilies& e) {
    e.ownStove.Refine(1213);
    EXPECT_EQ(e.context.tables.stovebox.At(0).record.CardId, 1213);
    EXPECT_EQ(e.context.tables.storebox.At(0).record.CardId, 0);
    EXPECT_EQ(e.context.tables.changebox.At(1).record.CardId, 0);
  });
  const auto sent = Requests("card_stove_refine");
  ASSERT_EQ(sent.size(), 1u);
  // 1210 comes from exchange slot 0, the first 1203 from safe slot 0 and the second from exchange
  // slot 1, so the safe box again comes first.
  EXPECT_EQ(sent[0].body,
            "ver=1&targetid=1213&themeid=12&targettype=1&slot1=0&slottype1=0&slot2=0&slottype2=1&"
            "slot3=1&slottype3=0");
  EXPECT_EQ(Held(true)[0], 0);  // the server took both copies
  EXPECT_EQ(Held(false)[1], 0);
}

// A -2001 refusal's message is logged with the prefix, and neither the stove nor the box changes.
TEST_F(OwnStove, ARefusedRefineLogsTheMessageAndChangesNothing) {
  Boxes({1101, 1102, 1103}, {});
  server->AddFault("/cgi-bin/card_stove_refine", Fault{FaultKind::kCode, -2001, "炼卡炉已满"});
  RunStep([](EngineFamilies& e) {
    e.ownStove.Refine(1109);
    EXPECT_EQ(e.context.tables.stovebox.At(0).record.CardId, 0);
    EXPECT_EQ(e.context.tables.changebox.At(0).record.CardId, 1101);
  });
  EXPECT_EQ(StepTexts(), (std::vector<std::string>{"[魔卡]炼卡炉已满"}));
}

// A -1103 answer asks for a code; the scripted reply supplies it, the same body is sent again with
// the code appended, and the refine then takes effect.
TEST_F(OwnStove, ARefineAskedForACodeIsSentAgainWithIt) {
  Boxes({1101, 1102, 1103}, {});
  server->AddFault("/cgi-bin/card_stove_refine", Fault{FaultKind::kCode, -1103, "请输入验证码"});
  host.ScriptPrompts({RecordingHost::Reply::kServerCode});
  RunStep([](EngineFamilies& e) {
    e.ownStove.Refine(1109);
    EXPECT_EQ(e.context.tables.stovebox.At(0).record.CardId, 1109);
  });
  const auto sent = Requests("card_stove_refine");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].body, sent[0].body + "&code=" + server->LastCaptchaCode());
  EXPECT_EQ(StepTexts().front(), "[魔卡]卡片进入炼卡炉需要输入验证码。");
}

// With refineOnOwnStoves off, Refine sends nothing and only logs the setting's line.
TEST_F(OwnStove, SwitchedOffOrNoFreeStoveSendsNothing) {
  Boxes({1101, 1102, 1103}, {});
  TCardSet sets = settings.CardSet();
  sets.refineOnOwnStoves = false;
  settings.SaveCardSet(sets);
  RunStep([](EngineFamilies& e) { e.ownStove.Refine(1109); });
  EXPECT_TRUE(Requests("card_stove_refine").empty());
  EXPECT_EQ(StepTexts(), (std::vector<std::string>{"[系统]系统设置不需要自动炼卡。"}));
}

// Stove 0 is busy for 7200 s and a guest is still refining, so the one remaining free stove counts
// as none: Refine sends nothing and logs nothing.
TEST_F(OwnStove, AGuestStillRefiningMakesOneFreeStoveCountAsNone) {
  Boxes({1101, 1102, 1103}, {});
  server->WithWorld([](sim::World& w) {
    sim::Account& a = *w.FindAccount("10001");
    a.stoves[0] = Stove(1114, kStart, 7200);
    a.guest = Stove(1209, kStart, 600);
    a.guest.uin = "20001";
    return 0;
  });
  RunStep([](EngineFamilies& e) { e.ownStove.Refine(1109); });
  EXPECT_TRUE(Requests("card_stove_refine").empty());
  EXPECT_TRUE(StepTexts().empty());
}

// A card started 4000 s ago with an 1800 s lock is finished; TakeDown puts it in the first empty
// exchange slot, slot 1, after 1101.
TEST_F(OwnStove, TakeDownSendsAnEmptyCodeItemAndFillsTheBox) {
  Boxes({1101}, {});
  server->WithWorld([](sim::World& w) {
    return w.FindAccount("10001")->stoves[0] = Stove(1109, kStart - 4000, 1800), 0;
  });
  RunStep([](EngineFamilies& e) {
    e.ownStove.TakeDown(0);
    EXPECT_EQ(e.context.tables.stovebox.At(0).record.CardId, 0);
    EXPECT_EQ(e.context.tables.changebox.At(1).record.CardId, 1109);
  });
  const auto sent = Requests("card_stove_refinedcard_get");
  ASSERT_EQ(sent.size(), 1u);
  // The code field is sent even though it is empty.
  EXPECT_EQ(sent[0].body, "slottype=1&code=&slotid=0&ver=1&uin=10001");
  ASSERT_EQ(StepTexts().size(), 1u);
  EXPECT_NE(StepTexts()[0].find("】从主人家炼卡炉取下，保存在换卡箱内。"), std::string::npos);
}

// With the engine's boxes cleared there is no slot for the card, so TakeDown logs the failure line
// and the stove keeps 1109.
TEST_F(OwnStove, ABoxSlotOutsideTheTableIsRefusedWithTheFailureLine) {
  Boxes({1101}, {});
  server->WithWorld([](sim::World& w) {
    return w.FindAccount("10001")->stoves[0] = Stove(1109, kStart - 4000, 1800), 0;
  });
  RunStep([](EngineFamilies& e) {
    e.context.tables.changebox.Clear();  // the engine's box is smaller than the server's
    e.context.tables.storebox.Clear();
    e.ownStove.TakeDown(0);
    EXPECT_EQ(e.context.tables.stovebox.At(0).record.CardId, 1109);
  });
  EXPECT_EQ(StepTexts(), (std::vector<std::string>{"[魔卡]从主人家取卡失败。"}));
}

TEST_F(OwnStove, ACardIsTakenDownOnlyAfterItsFinishTime) {
  At(10, 0);
  server->WithWorld([](sim::World& w) {
    sim::StoveSlot stove;
    stove.cardId = 1109;
    // Started half an hour before the 10:00 set by At, so with the lock below the finish time
    // equals the step's clock.
    stove.btime = kMidnight + 10 * 3600 - 1800;
    stove.locktime = 1800 + kFirstPause;  // done exactly when the step runs
    return w.FindAccount("10001")->stoves[0] = stove, 0;
  });
  RunStep([this](EngineFamilies& e) {
    // At exactly the finish time nothing is taken; one second later CheckStoves sends the
    // take-down request.
    e.CheckStoves();
    EXPECT_TRUE(Requests("card_stove_refinedcard_get").empty());
    clock.Advance(std::chrono::seconds(1));
    e.CheckStoves();
    EXPECT_EQ(Requests("card_stove_refinedcard_get").size(), 1u);
  });
}

}  // namespace
}  // namespace vandri::test
