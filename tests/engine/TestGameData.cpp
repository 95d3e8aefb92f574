/*
 * Tests the engine's start-up reads against a simulated game server. Each test sets up the
 * server's world or faults, builds an engine through Construct and waits on the recording host for
 * a status or log line. It then compares the host's texts, the server's request journal and the
 * host's snapshot of tables with the world. The GameData fixture keeps one engine member, so
 * Construct must run before any use of engine. The UnreadMainPage suite instead drives whole
 * cycles through RunCycles and checks that a refused first main page is read again as the cycle's
 * first request.
 */
#include <gtest/gtest.h>

#include "core/data/CardViews.h"
#include "support/EngineHarness.h"

namespace vandri::test {
namespace {

using sim::Fault;
using sim::FaultKind;

// Status posted once the main page has been read; in the first test the main page is the last of
// five requests, so waiting on it waits for every start-up read.
constexpr const char* kMainPageDone = "获取主人信息成功。";

class GameData : public EngineHarness {
 protected:
  // A fresh engine that reads everything and then waits, paused.
  void Construct() {
    // The account id given here must match the id that Account and Requests-based checks look up
    // in the world.
    engine = std::make_unique<Engine>(Context(), "10001", cookie);
    // Attached before Launch so the host records every line from the first; a front attached later
    // would have to catch up through LogAfter.
    host.Attach(*engine);
    engine->Launch();
  }
  // Returns the account by value under WithWorld, so the test compares against a copy that later
  // world changes do not alter.
  sim::Account Account() {
    return server->WithWorld([](sim::World& w) { return *w.FindAccount("10001"); });
  }
  // Keeps only journal entries whose path matches exactly, in journal order; the result is empty
  // when no request used that path.
  std::vector<sim::JournalEntry> Requests(const std::string& path) const {
    std::vector<sim::JournalEntry> found;
    for (const auto& entry : server->Journal()) {
      if (entry.path == path) found.push_back(entry);
    }
    return found;
  }
  // Null until Construct runs.
  std::unique_ptr<Engine> engine;
};

// Checks the read order, the engine's kept log, the gift request's headers, and that every
// snapshot table matches the world's counts and the account's fields.
TEST_F(GameData, AFreshEngineReadsEverythingInOrder) {
  Construct();
  host.WaitForStatus(kMainPageDone);
  EXPECT_EQ(host.Texts(), (std::vector<std::string>{
                              "[魔卡]读取魔法卡片魔符成功。", "[魔卡]用户信息获取成功。",
                              "[魔卡]获取主人换卡箱信息成功。", "[魔卡]获取主人保险箱信息成功。",
                              "[魔卡]获取主人炼卡信息成功。"}));
  // The engine keeps the same lines, with ids, for a front that comes late.
  std::vector<std::string> kept;
  // LogAfter(0) returns every kept entry because ids start at 1; Line carries the timestamp prefix
  // that the host's Lines also carry.
  for (const LogEntry& entry : engine->LogAfter(0)) kept.push_back(entry.Line());
  EXPECT_EQ(kept, host.Lines());
  // Five lines were logged with ids 1 to 5, so only id 5 lies after 4.
  EXPECT_EQ(engine->LogAfter(4).size(), 1u);
  std::vector<std::string> paths;
  for (const auto& e : server->Journal()) paths.push_back(e.path);
  EXPECT_EQ(paths, (std::vector<std::string>{"/cgi-bin/card_user_list", "/card/mk/props.xml",
                                             "/card/mk/card_info.xml", "/card/gift.xml",
                                             "/cgi-bin/card_user_mainpage"}));
  // The fifth request is the main page, posted with an empty code field and the player's uin.
  EXPECT_EQ(server->Journal()[4].body, "code=&uin=10001");
  // The gift file comes through a client without any set-up of its own.
  const auto giftRequests = Requests("/card/gift.xml");
  ASSERT_EQ(giftRequests.size(), 1u);
  for (const auto& [name, value] : giftRequests[0].headers) {
    EXPECT_NE(name, "Cookie");
    EXPECT_NE(name, "Referer");
  }

  const auto snapshot = host.Snapshot();
  ASSERT_TRUE(snapshot);
  const CatalogueTables& t = *snapshot->catalogue;
  // All six catalogue sizes are taken in one WithWorld call and unpacked by structured binding, so
  // each table can be compared with its source count.
  const auto [cards, themes, recipes, props, gifts, pairs] = server->WithWorld([](sim::World& w) {
    const auto& c = w.catalogue;
    return std::make_tuple(c.cards.size(), c.themes.size(), c.recipes.size(), c.props.size(),
                           c.gifts.size(), c.themeGifts.size());
  });
  EXPECT_EQ(t.card.Size(), cards);
  EXPECT_EQ(t.theme.Size(), themes);
  EXPECT_EQ(t.Comb.Size(), recipes);
  EXPECT_EQ(t.props.Size(), props);
  EXPECT_EQ(t.gift.Size(), gifts);
  EXPECT_EQ(t.theme_gift.Size(), pairs);

  const sim::Account account = Account();
  EXPECT_EQ(snapshot->player.UserNick, account.nick);
  // The snapshot keeps money as text, so the world's integer is converted before comparing.
  EXPECT_EQ(snapshot->player.UserMoney, std::to_string(account.money));
  EXPECT_EQ(snapshot->player.UserRandChance, account.chances);
  ASSERT_EQ(snapshot->changebox->Size(), account.changebox.size());
  for (std::size_t i = 0; i < account.changebox.size(); ++i) {
    EXPECT_EQ(snapshot->changebox->At(i).record.CardId, account.changebox[i].cardId) << i;
    // Only filled slots, with a card id above zero, must resolve to a card name through the
    // catalogue.
    if (account.changebox[i].cardId > 0) {
      EXPECT_FALSE(BoxNames(snapshot->changebox->At(i).record, *snapshot->catalogue).card.empty())
          << i;
    }
  }
  ASSERT_EQ(snapshot->storebox->Size(), account.storebox.size());
  for (std::size_t i = 0; i < account.storebox.size(); ++i) {
    EXPECT_EQ(snapshot->storebox->At(i).record.CardId, account.storebox[i].cardId) << i;
  }
  // LastOwnStove is an index: with three stoves in the account it must be 2.
  EXPECT_EQ(snapshot->values.LastOwnStove, static_cast<int>(account.stoves.size()) - 1);
  std::vector<std::string> friends;
  for (const std::string& f : account.friends) {
    // The account's friend list includes the player, which the User table leaves out; the
    // remaining order must match.
    if (f != "10001") friends.push_back(f);
  }
  std::vector<std::string> shown;
  for (const auto& row : *snapshot->User) shown.push_back(row.record.Uin);
  EXPECT_EQ(shown, friends);
  // A negative selected index would mean no prop entry was chosen; the chosen entry must equal the
  // account's active prop as text.
  ASSERT_GE(snapshot->UserProps.selected, 0);
  EXPECT_EQ(snapshot->UserProps.values[snapshot->UserProps.selected],
            std::to_string(account.activeProp));
  // After the start-up reads the engine stays paused until a Start command arrives.
  EXPECT_TRUE(engine->IsPaused());
}

TEST_F(GameData, PhaseTimeFollowsTheRegistrationTimesOffsetInItsHalfHour) {
  // The current time lies 100 s past a half hour, the registration 1000 s past one.
  clock.SetRawUnixMs(((kStart / 1800) * 1800 + 100) * 1000);
  server->WithWorld(
      [](sim::World& w) { return w.FindAccount("10001")->regti = 1800 * 1000 + 1000, 0; });
  Construct();
  host.WaitForStatus(kMainPageDone);
  // PhaseTime keeps the current half hour and takes the registration's 1000 s offset within it,
  // which here lands after the current time's 100 s offset.
  EXPECT_EQ(host.Snapshot()->values.PhaseTime, (kStart / 1800) * 1800 + 1000);
  EXPECT_EQ(host.Snapshot()->values.RegTime, 1800 * 1000 + 1000);
}

TEST_F(GameData, ASecondCardInAFriendsStoveIsReadWithItsOwnRequest) {
  server->WithWorld([](sim::World& w) {
    sim::Account& a = *w.FindAccount("10001");
    a.redvip = true;
    // These two friend stoves appear as stovebox rows 6 and 7, as the checks below show.
    a.friendStoves[0] = {"20001", 1112, kStart - 60, 3600};
    a.friendStoves[1] = {"20002", 1113, kStart - 30, 3600};
    return 0;
  });
  server->SetVerifyPolicy({3});  // the third game request asks for a code
  // The scripted reply answers the code prompt with the server's own code, so the repeated request
  // can succeed.
  host.ScriptPrompts({RecordingHost::Reply::kServerCode});
  Construct();
  host.WaitForStatus(kMainPageDone);
  const auto pages = Requests("/cgi-bin/card_user_mainpage");
  // One main page read, one read for the second friend stove's card, and that read sent again with
  // the code.
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[1].body, "stoveinfo=1&code=1&opuin=20002&uin=10001&stageuin=10001");
  // rfind at position 0 is a prefix test: the retry carries the same body with a code field
  // appended.
  EXPECT_EQ(pages[2].body.rfind("stoveinfo=1&code=1&opuin=20002&uin=10001&stageuin=10001&code=", 0),
            0u);
  const auto& seven = host.Snapshot()->stovebox->At(7);
  EXPECT_EQ(seven.record.CardId, 1113);
  EXPECT_EQ(seven.record.OpUin, "20002");
  EXPECT_EQ(seven.record.BTime, kStart - 30);
  EXPECT_EQ(seven.record.LockTime, 3600);
  EXPECT_EQ(host.Snapshot()->stovebox->At(6).record.OpUin, "20001");
  // The redvip flag set in the world reaches the snapshot's values.
  EXPECT_TRUE(host.Snapshot()->values.RedVip);
}

// With only the first friend stove filled, the main page alone carries its card and no stoveinfo
// read is sent.
TEST_F(GameData, NoSecondCardNoSecondRead) {
  server->WithWorld([](sim::World& w) {
    w.FindAccount("10001")->friendStoves[0] = {"20001", 1112, kStart - 60, 3600};
    return 0;
  });
  Construct();
  host.WaitForStatus(kMainPageDone);
  EXPECT_EQ(Requests("/cgi-bin/card_user_mainpage").size(), 1u);
  EXPECT_EQ(host.Snapshot()->stovebox->At(6).record.CardId, 1112);
}

// A -1001 code ends the session before any box is filled; a later Start reads the main page again,
// and the account's ten exchange-box slots then appear.
TEST_F(GameData, ALostSessionOnTheMainPageChangesNoTable) {
  server->AddFault("/cgi-bin/card_user_mainpage", Fault{FaultKind::kCode, -1001, "登录超时"});
  Construct();
  host.WaitForSessionLost(1);
  EXPECT_EQ(host.Snapshot()->changebox->Size(), 0u);
  EXPECT_EQ(host.Texts().back(), "[魔卡]系统提示:需要重新打开软件重新登录。");
  engine->Post(commands::Start{});
  host.WaitForStatus(kMainPageDone);
  EXPECT_EQ(host.Snapshot()->changebox->Size(), 10u);
}

// Each start-up read fails in a different way, yet every failure logs its own line and the engine
// still goes on to the main page.
TEST_F(GameData, FailedReadsLogTheirLinesAndTheEngineGoesOn) {
  server->AddFault("/cgi-bin/card_user_list", Fault{FaultKind::kHtmlPage});
  server->AddFault("/card/mk/props.xml", Fault{FaultKind::kNotXml});
  server->AddFault("/card/mk/card_info.xml", Fault{FaultKind::kDrop});
  server->AddFault("/card/gift.xml", Fault{FaultKind::kHtmlPage});
  server->AddFault("/cgi-bin/card_user_mainpage", Fault{FaultKind::kCode, -3001, "系统繁忙"});
  Construct();
  host.WaitForLog("系统繁忙");
  EXPECT_EQ(host.Texts(),
            (std::vector<std::string>{"[魔卡]获取好友信息失败。", "[魔卡]获取魔法卡片魔符失败。",
                                      "[魔卡]读取摩卡信息失败。", "[魔卡]读取魔卡礼物信息失败。",
                                      "系统繁忙"}));  // the main page's message stands alone
}

// Refresh reads the main page again while paused, picking up a world change made after start-up.
TEST_F(GameData, RefreshReadsTheMainPageAgainWhilePaused) {
  Construct();
  host.WaitForStatus(kMainPageDone);
  server->WithWorld(
      [](sim::World& w) { return w.FindAccount("10001")->changebox[9].cardId = 1101, 0; });
  engine->Post(commands::Refresh{});
  host.WaitForStatus(kMainPageDone, 2);
  EXPECT_EQ(host.Snapshot()->changebox->At(9).record.CardId, 1101);
}

}  // namespace
}  // namespace vandri::test

namespace vandri::test {
namespace {

class UnreadMainPage : public EngineHarness {};

// A first main page refused by the game leaves the engine without the player's boxes: nothing
// is bought, refined, sold or exchanged on empty tables, and the first cycle reads it again.
TEST_F(UnreadMainPage, NothingIsBoughtOnTablesThatWereNeverRead) {
  TCardSet sets = settings.CardSet();
  sets.firstTheme = sets.secondTheme = 11;
  sets.twoSets = false;
  settings.SaveCardSet(sets);
  // The -2001 refusal hits the first main page read only as far as this test shows; the cycle's
  // read then succeeds.
  server->AddFault("/cgi-bin/card_user_mainpage", Fault{FaultKind::kCode, -2001, "系统繁忙"});
  RunCycles(1);

  std::vector<std::string> scripts;
  for (const auto& entry : server->Journal()) {
    // substr(9) drops the nine characters of "/cgi-bin/", leaving the script name.
    if (entry.path.starts_with("/cgi-bin/")) scripts.push_back(entry.path.substr(9));
  }
  // The search starts past the first two scripts so it finds the second main page read, not the
  // refused first one.
  const auto second = std::find(scripts.begin() + 2, scripts.end(), "card_user_mainpage");
  ASSERT_NE(second, scripts.end());
  EXPECT_EQ(scripts[0], "card_user_list");
  EXPECT_EQ(scripts[1], "card_user_mainpage");
  EXPECT_EQ(second - scripts.begin(), 2);  // the cycle's first request
  const auto texts = host.Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "系统繁忙"), texts.end());
  // The last of the first test's start-up lines is logged, showing the second read got through.
  EXPECT_NE(std::find(texts.begin(), texts.end(), "[魔卡]获取主人炼卡信息成功。"), texts.end());
}

}  // namespace
}  // namespace vandri::test
