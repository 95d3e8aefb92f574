/*
 * Tests the practice server's game scripts one at a time through SimFixture: pages, refining at
 * own and friends' stoves, random cards, the market, buying and selling, daily rewards, set
 * collection and storage. SetUp reads the first theme of the catalogue, collects its price-10
 * cards and empties both boxes of player 10001. Each test then places the cards it needs with Hold
 * and reads them back with Held. Time moves only through Advance, so refine times, chance refills
 * and day boundaries are checked to the second from kStart. One test builds demo worlds directly
 * with MakeDemoWorld.
 */
#include <algorithm>
#include <nlohmann/json.hpp>

#include "sim/GameScripts.h"
#include "support/SimFixture.h"

namespace vandri::test {
namespace {

using sim::Account;
using sim::BoxSlot;

// The generated catalogue's first theme (seed 7) and the cards of its recipes.
struct ThemeCards {
  // This is the theme's id. The theme's card ids are the theme times 100 plus a number.
  int theme = 0;
  std::vector<int> basics;  // price 10, in catalogue order
  int r1 = 0;               // made from basics 0, 1, 2
  int f1 = 0;               // price 40, from basics 1, 4, 7
  int f2 = 0;               // from r2 and basic 2 twice
};

class SimScripts : public SimFixture {
 protected:
  // The base SetUp must run first, since it provides the server and player that this SetUp edits.
  void SetUp() override {
    SimFixture::SetUp();
    server->WithWorld([this](sim::World& world) {
      cards.theme = world.catalogue.themes.front().id;
      for (const sim::Card* card : world.catalogue.ThemeCards(cards.theme)) {
        // basics keeps catalogue order, so basics[i] is the theme's i-th price-10 card, as the
        // recipe comments below count them.
        if (card->price == 10) cards.basics.push_back(card->id);
      }
      // Card ids are the theme times 100 plus an index. For theme 12, r1 is 1209, f1 is 1212 and
      // f2 is 1213.
      cards.r1 = cards.theme * 100 + 9;
      cards.f1 = cards.theme * 100 + 12;
      cards.f2 = cards.theme * 100 + 13;
      // WithWorld passes on the lambda's result, so the lambda must return something even when the
      // value is unused.
      return 0;
    });
    // Empty boxes, so that every test says what it holds.
    WithPlayer([](Account& a) {
      // Resetting every slot to BoxSlot{} leaves the slot empty, which Held reads as card id 0.
      for (BoxSlot& s : a.changebox) s = BoxSlot{};
      for (BoxSlot& s : a.storebox) s = BoxSlot{};
      a.nextGuestAt = 0;
      return 0;
    });
  }

  // safe picks the store box, which request bodies name as slottype 1, over the exchange box,
  // slottype 0. The comma expression gives WithPlayer a value to return.
  void Hold(bool safe, int slot, int cardId) {
    WithPlayer(
        [&](Account& a) { return (safe ? a.storebox : a.changebox)[slot] = BoxSlot{cardId}, 0; });
  }
  int Held(bool safe, int slot) {
    return WithPlayer([&](Account& a) { return (safe ? a.storebox : a.changebox)[slot].cardId; });
  }
  // Builds a card_stove_refine body for the target in the fixture's theme. slots gives slotN and
  // slottypeN pairs saying where each source card lies.
  std::string RefineBody(int target, const std::string& slots) {
    return "ver=1&targetid=" + std::to_string(target) + "&themeid=" + std::to_string(cards.theme) +
           "&targettype=1&" + slots;
  }

  ThemeCards cards;
};

TEST_F(SimScripts, MainPageCarriesTheEnvelopeAndTheAccount) {
  // One card is placed in exchange slot 2, so the page's changebox lists exactly that card first.
  Hold(false, 2, cards.basics[0]);
  const pugi::xml_node root = Game("card_user_mainpage", "code=&uin=10001");
  EXPECT_EQ(root.attribute("code").as_int(), 0);
  // The hello time is the fixture clock in seconds, which starts at kStart.
  EXPECT_EQ(root.child("hello").attribute("time").as_llong(), kStart);
  const pugi::xml_node user = root.child("user");
  // The nickname is the first attribute, written in entities for the client to decode.
  EXPECT_STREQ(user.first_attribute().value(), "&#39764;&#21345;&#60;&#26032;&#25163;&#62;");
  // cur reports the box size, 10, not the number of filled slots; only slot 2 is filled.
  EXPECT_EQ(root.child("changebox").attribute("cur").as_int(), 10);
  EXPECT_EQ(root.child("changebox").first_child().attribute("slot").as_int(), 2);
  EXPECT_EQ(root.child("changebox").first_child().attribute("id").as_int(), cards.basics[0]);
  EXPECT_EQ(root.child("stovebox").attribute("cur").as_int(), 4);  // two own stoves
  EXPECT_EQ(root.child("info").first_child().attribute("id").as_int(), 1);
}

TEST_F(SimScripts, FriendListNamesThePlayerTooWithTheNicknameSecond) {
  const pugi::xml_node root = Game("card_user_list", "type=1&uin=10001");
  std::vector<std::string> uins;
  for (pugi::xml_node f : root.children()) {
    uins.push_back(f.attribute("uin").value());
    // Attribute order is checked, not just presence: nick must be each entry's second attribute.
    EXPECT_STREQ(f.first_attribute().next_attribute().name(), "nick");
  }
  // The player's own number is among its friends, second after 20001.
  EXPECT_EQ(uins, (std::vector<std::string>{"20001", "10001", "10002", "20002", "20003"}));
}

// With more demo accounts each is the friend of every other, so their stoves can be used on one
// another; the first two keep the accounts and friends they have alone.
TEST(SimWorld, DemoAccountsAreFriendsOfOneAnother) {
  constexpr std::int64_t kStart = 1'700'000'000;
  const sim::World usual = sim::MakeDemoWorld(7, kStart);
  // Without an account count a demo world has two accounts.
  EXPECT_EQ(usual.accounts.size(), 2u);
  EXPECT_EQ(usual.accounts.at("10001").friends,
            (std::vector<std::string>{"20001", "10001", "10002", "20002", "20003"}));
  EXPECT_EQ(sim::MakeDemoWorld(7, kStart, std::nullopt, 1).accounts.size(), 1u);

  // With five accounts, each account's friends include every demo account, itself too. Each
  // account starts with the same exchange box and first store slot as 10001.
  const sim::World world = sim::MakeDemoWorld(7, kStart, std::nullopt, 5);
  ASSERT_EQ(world.accounts.size(), 5u);
  for (int n = 1; n <= 5; ++n) {
    const Account& account = world.accounts.at(sim::DemoAccountNumber(n));
    EXPECT_EQ(account.password, sim::DemoPassword(n));
    EXPECT_TRUE(world.FindPlayer(account.qq));
    for (int other = 1; other <= 5; ++other) {
      const auto& friends = account.friends;
      EXPECT_NE(std::find(friends.begin(), friends.end(), sim::DemoAccountNumber(other)),
                friends.end())
          << account.qq << " lacks " << other;
    }
    const Account& first = world.accounts.at("10001");
    for (std::size_t slot = 0; slot < first.changebox.size(); ++slot) {
      EXPECT_EQ(account.changebox[slot].cardId, first.changebox[slot].cardId) << account.qq;
    }
    EXPECT_EQ(account.storebox[0].cardId, first.storebox[0].cardId) << account.qq;
  }
  EXPECT_EQ(sim::DemoAccountNumber(5), "10005");
  EXPECT_EQ(sim::DemoPassword(5), "vandri05");
  // Numbers below 10 are padded to two digits, as 5 gives vandri05. Numbers past 99 are not cut,
  // as 120 gives vandri120.
  EXPECT_EQ(sim::DemoPassword(120), "vandri120");
}

TEST_F(SimScripts, RefineNeedsTheRecipesCardsInTheNamedSlots) {
  Hold(false, 0, cards.basics[0]);
  Hold(false, 1, cards.basics[1]);
  Hold(true, 3, cards.basics[2]);
  // Store slot 3 holds the third basic, but slottype3=0 names the exchange box. The refine is
  // refused, its message is written as entities, and no card is taken.
  const std::string wrong = "slot1=0&slottype1=0&slot2=1&slottype2=0&slot3=3&slottype3=0";
  pugi::xml_node root = Game("card_stove_refine", RefineBody(cards.r1, wrong));
  EXPECT_NE(root.attribute("code").as_int(), 0);
  EXPECT_NE(std::string(root.attribute("message").value()).find("&#"), std::string::npos);
  EXPECT_EQ(Held(false, 0), cards.basics[0]);

  // With slottype3=1 all three basics are found. The refine lands in stove slot 0 with btime set
  // to now and 1800 seconds to finish, and both source slots are emptied.
  const std::string right = "slot1=0&slottype1=0&slot2=1&slottype2=0&slot3=3&slottype3=1";
  root = Game("card_stove_refine", RefineBody(cards.r1, right));
  ASSERT_EQ(root.attribute("code").as_int(), 0) << root.attribute("message").value();
  const pugi::xml_node card = root.first_child();
  EXPECT_EQ(card.attribute("slotid").as_int(), 0);
  EXPECT_EQ(card.attribute("id").as_int(), cards.r1);
  EXPECT_EQ(card.attribute("btime").as_llong(), kStart);
  EXPECT_EQ(card.attribute("times").as_int(), 1800);
  EXPECT_EQ(Held(false, 0), 0);
  EXPECT_EQ(Held(true, 3), 0);

  // Not finished: refused. Finished: into the first free exchange-box slot.
  EXPECT_NE(GameCode("card_stove_refinedcard_get", "slottype=1&code=&slotid=0&ver=1&uin=10001"), 0);
  // Exactly 1800 seconds later the card is done. It goes to exchange slot 0 (location 0), and the
  // reply also carries money, exp and lv.
  Advance(1800);
  root = Game("card_stove_refinedcard_get", "slottype=1&code=&slotid=0&ver=1&uin=10001");
  ASSERT_EQ(root.attribute("code").as_int(), 0);
  EXPECT_TRUE(root.attribute("money") && root.attribute("exp") && root.attribute("lv"));
  EXPECT_EQ(root.first_child().attribute("location").as_int(), 0);
  EXPECT_EQ(root.first_child().attribute("slot").as_int(), 0);
  EXPECT_EQ(Held(false, 0), cards.r1);
  // The stove is empty now, so a second collection is refused.
  EXPECT_NE(GameCode("card_stove_refinedcard_get", "slottype=1&code=&slotid=0&ver=1&uin=10001"), 0);
}

TEST_F(SimScripts, ADoubledSourceNeedsTwoCards) {
  // Theme 12's second price-40 card is made from a refined card and one basic card twice.
  const int f2 = 1213;
  // Only one 1203 is held, and naming slot 1 twice does not make it two cards, so the refine is
  // refused.
  Hold(false, 0, 1210);
  Hold(false, 1, 1203);
  const std::string body = "ver=1&targetid=1213&themeid=12&targettype=1&";
  EXPECT_NE(GameCode("card_stove_refine",
                     body + "slot1=0&slottype1=0&slot2=1&slottype2=0&slot3=1&slottype3=0"),
            0);
  // With a second 1203 in store slot 0, the recipe's doubled source is met.
  Hold(true, 0, 1203);
  EXPECT_EQ(GameCode("card_stove_refine",
                     body + "slot1=0&slottype1=0&slot2=1&slottype2=0&slot3=0&slottype3=1"),
            0);
  // The refined card sits in own stove 0.
  EXPECT_EQ(WithPlayer([](Account& a) { return a.stoves[0].cardId; }), f2);
}

TEST_F(SimScripts, AGuestStillRefiningTakesAStovesPlace) {
  // Stove 0 is busy for a long time, and a guest's card with 600 seconds left holds the other
  // stove. The refine finds no free stove until the guest's card is done.
  WithPlayer([&](Account& a) {
    a.stoves[0].cardId = cards.r1;
    a.stoves[0].btime = kStart;
    a.stoves[0].locktime = 99999;
    a.guest.cardId = cards.f1;
    a.guest.btime = kStart;
    a.guest.locktime = 600;
    a.guest.uin = "20001";
    return 0;
  });
  Hold(false, 0, cards.basics[0]);
  Hold(false, 1, cards.basics[1]);
  Hold(false, 2, cards.basics[2]);
  const std::string slots = "slot1=0&slottype1=0&slot2=1&slottype2=0&slot3=2&slottype3=0";
  EXPECT_NE(GameCode("card_stove_refine", RefineBody(cards.r1, slots)), 0);
  Advance(600);  // the guest's card is done: its stove counts as free again
  EXPECT_EQ(GameCode("card_stove_refine", RefineBody(cards.r1, slots)), 0);
}

TEST_F(SimScripts, FriendStovesStealCollectAndPin) {
  // The basics 1, 4 and 7 of the f1 recipe go in exchange slots 0 to 2 for refining at friend
  // 20001's stove.
  Hold(false, 0, cards.basics[1]);
  Hold(false, 1, cards.basics[4]);
  Hold(false, 2, cards.basics[7]);
  const std::string steal = "ver=1&targetid=" + std::to_string(cards.f1) +
                            "&themeid=" + std::to_string(cards.theme) +
                            "&targettype=1&opuin=20001&slot1=0&slottype1=0&slot2=1&slottype2=0&"
                            "slot3=2&slottype3=0";
  pugi::xml_node root = Game("card_stove_steal", steal);
  ASSERT_EQ(root.attribute("code").as_int(), 0) << root.attribute("message").value();
  // A refine at a friend's stove takes 3600 seconds.
  EXPECT_EQ(root.first_child().attribute("times").as_int(), 3600);
  root = Game("card_user_mainpage", "code=&uin=10001");
  // The friend stove shows as stovebox slot 6, with opuin naming the friend. id2, for a second
  // friend stove, stays 0.
  pugi::xml_node slot6 = root.child("stovebox").find_child_by_attribute("slot", "6");
  EXPECT_STREQ(slot6.attribute("opuin").value(), "20001");
  EXPECT_EQ(slot6.attribute("id2").as_int(), 0);

  // Not a red-diamond player: one friend stove only.
  Hold(false, 0, cards.basics[1]);
  Hold(false, 1, cards.basics[4]);
  Hold(false, 2, cards.basics[7]);
  // The one friend stove is in use, so even with the cards placed again a second steal fails.
  EXPECT_NE(GameCode("card_stove_steal", steal), 0);

  // Collecting from friend stove slotid 5 is refused until 3600 seconds have passed.
  const std::string collect = "slottype=1&code=&ver=1&opuin=20001&slotid=5&uin=10001";
  EXPECT_NE(GameCode("card_stove_stealcard_get", collect), 0);
  Advance(3600);
  root = Game("card_stove_stealcard_get", collect);
  ASSERT_EQ(root.attribute("code").as_int(), 0);
  EXPECT_EQ(root.first_child().attribute("id").as_int(), cards.f1);

  WithPlayer([&](Account& a) {
    a.guest.cardId = cards.r1;
    a.guest.btime = kStart;
    // Now is kStart plus 3600, so the guest's card in the player's own stove finished at this
    // instant.
    a.guest.locktime = 3600;  // finished at the current time
    a.guest.uin = "20002";
    return 0;
  });
  const std::string pin = "slotid=5&slottype=1&opuin=20002&ver=1&uin=10001";
  // Pinning a finished guest card needs 300 more seconds after it finished. At 299 it is refused;
  // at 300 it succeeds and the guest slot empties.
  Advance(299);
  EXPECT_NE(GameCode("card_stove_pin", pin), 0);
  Advance(1);
  root = Game("card_stove_pin", pin);
  ASSERT_EQ(root.attribute("code").as_int(), 0) << root.attribute("message").value();
  EXPECT_EQ(root.first_child().attribute("id").as_int(), cards.r1);
  EXPECT_EQ(WithPlayer([](Account& a) { return a.guest.cardId; }), 0);
}

TEST_F(SimScripts, SecondFriendStoveOfARedDiamondPlayer) {
  WithPlayer([&](Account& a) {
    a.redvip = true;
    // A red-diamond player may hold a second friend stove. Index 1 shows on the page as id2 and
    // opuin2 in slot 6.
    a.friendStoves[1] = sim::FriendStove{"20002", cards.f1, kStart - 100, 3600};
    return 0;
  });
  pugi::xml_node root = Game("card_user_mainpage", "code=&uin=10001");
  pugi::xml_node slot6 = root.child("stovebox").find_child_by_attribute("slot", "6");
  EXPECT_EQ(slot6.attribute("id").as_int(), 0);
  EXPECT_EQ(slot6.attribute("id2").as_int(), cards.f1);
  EXPECT_STREQ(slot6.attribute("opuin2").value(), "20002");
  // With stoveinfo=1 and an opuin, the main page answers with that friend stove's card, its btime
  // and its locktime.
  root = Game("card_user_mainpage", "stoveinfo=1&code=1&opuin=20002&uin=10001&stageuin=10001");
  const pugi::xml_node card = root.child("stovebox").child("card");
  EXPECT_EQ(card.attribute("id").as_int(), cards.f1);
  EXPECT_EQ(card.attribute("btime").as_llong(), kStart - 100);
  EXPECT_EQ(card.attribute("locktime").as_int(), 3600);
}

TEST_F(SimScripts, RandomCardsNeedAChanceAndChancesGrowEveryHalfHour) {
  // With no chances and the refill clock at now, the first draw is refused.
  WithPlayer([](Account& a) { return a.chances = 0, a.chanceClock = kStart, 0; });
  EXPECT_NE(GameCode("card_user_random_get", "iSlotNo=3"), 0);
  Advance(1800);
  // After 1800 seconds one chance has grown. The draw fills slot 3, and lastrandti records the
  // time of the draw.
  pugi::xml_node root = Game("card_user_random_get", "iSlotNo=3");
  ASSERT_EQ(root.attribute("code").as_int(), 0);
  EXPECT_EQ(root.attribute("lastrandti").as_llong(), kStart + 1800);
  EXPECT_EQ(root.first_child().attribute("slot").as_int(), 3);
  EXPECT_EQ(Held(false, 3), root.first_child().attribute("id").as_int());
  EXPECT_NE(GameCode("card_user_random_get", "iSlotNo=4"), 0);  // used up
  EXPECT_NE(GameCode("card_user_random_get", "iSlotNo=3"), 0);  // slot taken
  // After 100 half hours the chances stop at 16 rather than reaching 100.
  Advance(100 * 1800);
  EXPECT_EQ(
      Game("card_user_mainpage", "code=&uin=10001").child("user").attribute("randchance").as_int(),
      16);
}

TEST_F(SimScripts, MarketWindowRollsEveryFiveMinutes) {
  // The JSON is cut out from the first { to the last }, so any text around it is ignored.
  auto read = [&] {
    const HttpReply reply =
        Fetch(Url("/cgi-bin/card_market_npc_exchange_read?type=0&step=1&timestamp=1"), cookie);
    const std::size_t open = reply.body.find('{');
    return nlohmann::json::parse(reply.body.substr(open, reply.body.rfind('}') - open + 1));
  };
  const nlohmann::json first = read();
  // time gives the seconds left in the current 300-second window. kStart % 300 is 200, so 100
  // seconds are left.
  EXPECT_EQ(first["time"], 300 - kStart % 300);
  // data holds two windows, the current one and the next, each of six offers.
  ASSERT_EQ(first["data"].size(), 2u);
  EXPECT_EQ(first["data"][0].size(), 6u);
  Advance(first["time"].get<int>());
  const nlohmann::json second = read();
  // At the window's end the old next window becomes current, the timer is back to a full 300, and
  // a new next window follows.
  EXPECT_EQ(second["data"][0], first["data"][1]);
  EXPECT_EQ(second["time"], 300);
  EXPECT_NE(second["data"][1], first["data"][1]);
}

TEST_F(SimScripts, ExchangeTurnsEachOfferedBasicIntoTheTarget) {
  // MarketOffers gives the offers of a window number. kStart / 300 is the current window and the
  // number after it is the next.
  const auto [now, next] = server->WithWorld([&](sim::World& world) {
    return std::make_pair(sim::MarketOffers(world, kStart / 300)[0],
                          sim::MarketOffers(world, kStart / 300 + 1)[0]);
  });
  Hold(false, 4, cards.basics[0]);
  Hold(true, 1, cards.basics[3]);
  // srcinfo tokens joined by | give the card id, the slot and the box: 0 for the exchange box, 1
  // for the store box. For example, basics[0]_4_0 names exchange slot 4.
  const std::string tokens =
      std::to_string(cards.basics[0]) + "_4_0|" + std::to_string(cards.basics[3]) + "_1_1";
  auto body = [&](const sim::Offer& offer, const std::string& src) {
    return "destcard=" + std::to_string(offer.id) + "&desttheme=" + std::to_string(offer.tid) +
           "&srcinfo=" + src;
  };
  // Exchange slot 4 holds basics[0], not basics[1], so the exchange is refused.
  EXPECT_NE(
      GameCode("card_market_npc_exchange", body(now, std::to_string(cards.basics[1]) + "_4_0")), 0);
  // The next window's first offer may also be on sale now. The refusal is only checked when it is
  // not.
  bool nextAlsoNow = false;
  for (const auto& o :
       server->WithWorld([](sim::World& w) { return sim::MarketOffers(w, kStart / 300); })) {
    nextAlsoNow |= o.id == next.id;
  }
  if (!nextAlsoNow) {
    EXPECT_NE(GameCode("card_market_npc_exchange", body(next, tokens)), 0);  // not offered yet
  }
  // Each offered basic turns into the target card in its own slot.
  ASSERT_EQ(GameCode("card_market_npc_exchange", body(now, tokens)), 0);
  EXPECT_EQ(Held(false, 4), now.id);
  EXPECT_EQ(Held(true, 1), now.id);
}

TEST_F(SimScripts, BuyAndSell) {
  const std::string buy =
      "theme_id=" + std::to_string(cards.theme) + "&card_id=" + std::to_string(cards.basics[5]);
  // 9 is too little: a basic costs 10, as money going from 100 to 90 shows below.
  WithPlayer([](Account& a) { return a.money = 9, 0; });
  EXPECT_NE(GameCode("card_market_npc_buy", buy), 0);
  WithPlayer([](Account& a) { return a.money = 100, 0; });
  EXPECT_NE(GameCode("card_market_npc_buy", "theme_id=" + std::to_string(cards.theme) +
                                                "&card_id=" + std::to_string(cards.r1)),
            0);  // only basic cards are for sale
  // Slot 0 is taken by r1, so the bought card goes into the first free slot, 1.
  Hold(false, 0, cards.r1);
  pugi::xml_node root = Game("card_market_npc_buy", buy);
  ASSERT_EQ(root.attribute("code").as_int(), 0);
  EXPECT_EQ(root.attribute("money").as_int(), 90);
  EXPECT_EQ(Held(false, 1), cards.basics[5]);

  // Selling r1 from exchange slot 0 raises the money from 90 to 110.
  root =
      Game("card_market_npc_sell", "uin=10001&slot_no=0&type=0&cardid=" + std::to_string(cards.r1));
  ASSERT_EQ(root.attribute("code").as_int(), 0);
  EXPECT_EQ(root.attribute("money").as_int(), 110);
  EXPECT_EQ(Held(false, 0), 0);
  // The slot is empty now, so selling again fails.
  EXPECT_NE(GameCode("card_market_npc_sell",
                     "uin=10001&slot_no=0&type=0&cardid=" + std::to_string(cards.r1)),
            0);

  // With all ten exchange slots filled, a bought card has nowhere to go.
  WithPlayer([&](Account& a) {
    for (BoxSlot& s : a.changebox) s = BoxSlot{cards.basics[0]};
    return 0;
  });
  EXPECT_NE(GameCode("card_market_npc_buy", buy), 0);  // the exchange box is full
}

TEST_F(SimScripts, MoneyDrawOncePerBeijingDay) {
  // The first draw of a day pays a positive sum, and a second draw the same day is refused.
  pugi::xml_node root = Game("card_user_money_draw", "1=1");
  ASSERT_EQ(root.attribute("code").as_int(), 0);
  EXPECT_GT(root.attribute("money_plus").as_int(), 0);
  root = Game("card_user_money_draw", "1=1");
  EXPECT_NE(root.attribute("code").as_int(), 0);
  // The refusal's text is the root's second attribute.
  EXPECT_STREQ(root.first_attribute().next_attribute().name(), "message");
  // kStart is 06:13 Beijing time: the next day begins 17 h 47 min later.
  Advance(17 * 3600 + 46 * 60);
  // At 17 h 46 min after kStart the Beijing day has not turned, so the draw is still refused. Two
  // minutes later it is allowed.
  EXPECT_NE(GameCode("card_user_money_draw", "1=1"), 0);
  Advance(2 * 60);
  EXPECT_EQ(GameCode("card_user_money_draw", "1=1"), 0);
}

TEST_F(SimScripts, VipGiftIsForRedDiamondPlayersOncePerDay) {
  // The gift is refused without red diamond. With redvip set it is given once, and a second
  // request that day is refused.
  EXPECT_NE(GameCode("card_user_vip_dailygift", "uin=10001&type=1"), 0);
  WithPlayer([](Account& a) { return a.redvip = true, 0; });
  EXPECT_EQ(GameCode("card_user_vip_dailygift", "uin=10001&type=1"), 0);
  EXPECT_NE(GameCode("card_user_vip_dailygift", "uin=10001&type=1"), 0);
}

TEST_F(SimScripts, SubmittingASetTakesOneOfEachCardAndSendsAReward) {
  // Collects the theme's card ids in catalogue order and the id of the first theme gift.
  const auto [themeCards, gift] = server->WithWorld([&](sim::World& world) {
    std::vector<int> ids;
    for (const sim::Card* card : world.catalogue.ThemeCards(cards.theme)) ids.push_back(card->id);
    return std::make_pair(ids, world.catalogue.themeGifts.front().giftId);
  });
  const std::string body =
      "theme=" + std::to_string(cards.theme) + "&themetype=0&giftid=" + std::to_string(gift);
  // All cards but the last are placed. The first ten go in exchange slots 0 to 9, and the rest go
  // in store slots by i % 10; for example, i = 12 goes to store slot 2.
  for (std::size_t i = 0; i + 1 < themeCards.size(); ++i)
    Hold(i >= 10, static_cast<int>(i % 10), themeCards[i]);
  EXPECT_NE(GameCode("card_collection_add", body), 0);  // the last card is missing
  Hold(true, 7, themeCards.back());
  // Gift id 99 is refused even though the whole set is held.
  EXPECT_NE(GameCode("card_collection_add",
                     "theme=" + std::to_string(cards.theme) + "&themetype=0&giftid=99"),
            0);
  const pugi::xml_node root = Game("card_collection_add", body);
  ASSERT_EQ(root.attribute("code").as_int(), 0) << root.attribute("message").value();
  // The reward card's id divided by 100 gives theme 90. The card lands in exchange slot 0, which
  // the submission freed.
  const int reward = root.attribute("sendcard").as_int();
  EXPECT_EQ(reward / 100, 90);  // from the reward theme
  EXPECT_EQ(Held(false, 0), reward);
  // One of each card is taken: exchange slots 1 to 9 and store slot 7 are now empty.
  for (int slot = 1; slot < 10; ++slot) EXPECT_EQ(Held(false, slot), 0);
  EXPECT_EQ(Held(true, 7), 0);
}

TEST_F(SimScripts, StorageMovesOneCardBetweenTheBoxes) {
  Hold(true, 4, cards.basics[0]);
  Hold(false, 2, cards.basics[1]);
  // type=1 moves a card from store slot src to exchange slot desc. Exchange slot 2 is taken, so
  // the move is refused.
  EXPECT_NE(GameCode("card_user_storage_exchange", "type=1&uin=10001&src=4&desc=2"), 0);  // taken
  EXPECT_EQ(GameCode("card_user_storage_exchange", "type=1&uin=10001&src=4&desc=3"), 0);
  EXPECT_EQ(Held(false, 3), cards.basics[0]);
  EXPECT_EQ(Held(true, 4), 0);
  // type=0 moves the other way, from exchange slot 2 to store slot 0.
  EXPECT_EQ(GameCode("card_user_storage_exchange", "type=0&uin=10001&src=2&desc=0"), 0);
  EXPECT_EQ(Held(true, 0), cards.basics[1]);
  // A uin other than the session's player is refused.
  EXPECT_NE(GameCode("card_user_storage_exchange", "type=0&uin=10002&src=3&desc=1"),
            0);  // not this player
}

}  // namespace
}  // namespace vandri::test
