/*
 * Runs single friend-stove and guest-slot steps of the engine against the simulated server and
 * checks the request bodies they send. Each test sets the world and clock through StepHarness,
 * runs one step, then reads the server's journal.
 */
#include <gtest/gtest.h>

#include "engine/StepEngine.h"

namespace vandri::test {
namespace {

using sim::Fault;
using sim::FaultKind;

class FriendStoves : public StepHarness {};

TEST_F(FriendStoves, FriendStovesAreUsedFromEightUntilBeforeTen) {
  const std::tuple<int, int, std::size_t> cases[] = {
      {7, 59, 0}, {8, 0, 1}, {21, 59, 1}, {22, 0, 0}};
  // The setup is repeated and the journal cleared for each case, so only this case's requests
  // count: 7:59 and 22:00 send nothing, while 8:00 and 21:59 send one.
  for (const auto& [hour, minute, steals] : cases) {
    Choose(11, 1, 11, 1, false);
    Friends("20001", "20002");
    Boxes({1102, 1105, 1108}, {});
    server->WithWorld(
        [](sim::World& w) { return w.FindAccount("10001")->friendStoves[0] = {}, 0; });
    At(hour, minute);
    server->ClearJournal();
    RunStep([](EngineFamilies& e) { e.friendStoves.CheckFriendStoves(); });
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

TEST_F(FriendStoves, ARedDiamondPlayerUsesTheSecondFriendWhenTheFirstIsBusy) {
  Choose(11, 1, 11, 1, false);
  Friends("20001", "20002");
  Boxes({1102, 1105, 1108}, {});
  At(9, 0);
  server->WithWorld([](sim::World& w) {
    sim::Account& a = *w.FindAccount("10001");
    a.redvip = true;
    // The first friend's stove is taken, so the second friend, 20002, is used.
    a.friendStoves[0] = {"20001", 1113, kMidnight, 99999};
    return 0;
  });
  RunStep([](EngineFamilies& e) {
    e.friendStoves.CheckFriendStoves();
    EXPECT_EQ(e.context.tables.stovebox.At(7).record.CardId, 1112);  // the first empty friend slot
    EXPECT_EQ(e.context.tables.stovebox.At(7).record.OpUin, "20002");
  });
  ASSERT_EQ(Requests("card_stove_steal").size(), 1u);
  EXPECT_NE(Bodies("card_stove_steal")[0].find("&opuin=20002&"), std::string::npos);
}

TEST_F(FriendStoves, TheGuestSlotIsPinnedMoreThanFiveMinutesAfterItsFinish) {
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
  RunStep([this](EngineFamilies& e) {
    e.CheckStoves();
    EXPECT_TRUE(Requests("card_stove_pin").empty());
    // At exactly 300 s past the finish no pin went out. One second more, and the next check pins
    // and empties guest slot 5.
    clock.Advance(std::chrono::seconds(1));
    e.CheckStoves();
    EXPECT_EQ(e.context.tables.stovebox.At(5).record.CardId, 0);
  });
  EXPECT_EQ(Bodies("card_stove_pin"),
            (std::vector<std::string>{"slotid=5&slottype=1&opuin=20002&ver=1&uin=10001"}));
}

TEST_F(FriendStoves, ACollectSendsItsCodeTwice) {
  At(10, 0);
  server->WithWorld([](sim::World& w) {
    w.FindAccount("10001")->friendStoves[0] = {"20001", 1112, kMidnight, 3600};
    return 0;
  });
  // The first collect answer asks for a code; the prompt is answered with the server's code and
  // the collect is sent again.
  server->AddFault("/cgi-bin/card_stove_stealcard_get",
                   Fault{FaultKind::kCode, -1103, "请输入验证码"});
  host.ScriptPrompts({RecordingHost::Reply::kServerCode});
  RunStep([](EngineFamilies& e) {
    e.CheckStoves();
    EXPECT_EQ(e.context.tables.stovebox.At(6).record.CardId, 0);
    EXPECT_EQ(e.context.tables.stovebox.At(6).record.OpUin, "");
  });
  const auto bodies = Bodies("card_stove_stealcard_get");
  ASSERT_EQ(bodies.size(), 2u);
  EXPECT_EQ(bodies[0], "slottype=1&code=&ver=1&opuin=20001&slotid=5&uin=10001");
  const std::string code = server->LastCaptchaCode();
  // The first body carries an empty code field. The resend fills that field and also appends a
  // second code parameter.
  EXPECT_EQ(bodies[1],
            "slottype=1&code=" + code + "&ver=1&opuin=20001&slotid=5&uin=10001&code=" + code);
}

}  // namespace
}  // namespace vandri::test
