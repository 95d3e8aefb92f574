// The plan made before each cycle against the requests the cycle then sends to the practice
// server, over game days with nobody at the keyboard.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "core/engine/CyclePlan.h"
#include "support/EngineHarness.h"

namespace vandri::test {
namespace {

using Kind = PlannedAction::Kind;

// What each kind of action sends, told apart from the plan's own code: the script and the form
// items that name what it acts on.
struct Sent {
  std::string script;
  std::vector<std::string> items;
};

Sent ExpectedRequest(const PlannedAction& a) {
  const std::string card = std::to_string(a.cardId);
  const std::string slot = std::to_string(a.slot);
  switch (a.kind) {
    case Kind::kReadMainPage:
      return {"card_user_mainpage", {}};
    case Kind::kReadMarket:
      return {"card_market_npc_exchange_read", {}};
    case Kind::kMoneyDraw:
      return {"card_user_money_draw", {}};
    case Kind::kVipGift:
      return {"card_user_vip_dailygift", {}};
    case Kind::kDraw:
      return {"card_user_random_get", {"iSlotNo=" + slot}};
    case Kind::kStore:
      return {"card_user_storage_exchange", {"type=0", "src=" + slot}};
    case Kind::kSell:
      return {"card_market_npc_sell", {"slot_no=" + slot, "cardid=" + card}};
    case Kind::kExchange:
      return {"card_market_npc_exchange", {"destcard=" + card}};
    case Kind::kBuy:
      return {"card_market_npc_buy", {"card_id=" + card}};
    case Kind::kSteal:
      return {"card_stove_steal", {"targetid=" + card, "opuin=" + a.friendUin}};
    case Kind::kRefine:
      return {"card_stove_refine", {"targetid=" + card}};
    case Kind::kTakeDown:
      return {"card_stove_refinedcard_get", {"slotid=" + slot}};
    case Kind::kPin:
      return {"card_stove_pin", {"opuin=" + a.friendUin}};
    case Kind::kCollect:
      return {"card_stove_stealcard_get", {"opuin=" + a.friendUin}};
    case Kind::kSubmit:
      return {"card_collection_add", {"theme=" + std::to_string(a.themeId)}};
  }
  return {};
}

std::vector<std::string> Items(const sim::JournalEntry& entry) {
  std::vector<std::string> items;
  std::istringstream in(entry.body.empty() ? entry.query : entry.body);
  for (std::string item; std::getline(in, item, '&');) items.push_back(item);
  return items;
}

bool Matches(const sim::JournalEntry& entry, const Sent& expected) {
  if (entry.path != "/cgi-bin/" + expected.script) return false;
  const auto items = Items(entry);
  return std::all_of(expected.items.begin(), expected.items.end(), [&](const std::string& item) {
    return std::find(items.begin(), items.end(), item) != items.end();
  });
}

struct Tally {
  int cycles = 0;
  int wholePlans = 0;  // plans that did not end on an answer: the cycle sent exactly them
  std::map<std::string, int> compared;  // sent actions by kind
};

// One cycle's game requests against the plan made before it: the plan's sent actions first, in
// order; nothing after them unless the plan ended waiting for an answer.
void Compare(const CyclePlan& plan, const std::vector<sim::JournalEntry>& journal, int cycle,
             Tally& tally) {
  std::vector<const sim::JournalEntry*> requests;
  for (const auto& entry : journal) {
    if (entry.path.starts_with("/cgi-bin/")) requests.push_back(&entry);
  }
  std::ostringstream planText;
  for (const PlannedAction& a : plan.actions) planText << "\n  " << a.Text();
  std::size_t next = 0;
  for (const PlannedAction& a : plan.actions) {
    if (a.switchedOff) continue;
    const Sent expected = ExpectedRequest(a);
    ASSERT_LT(next, requests.size()) << "cycle " << cycle << " sent no " << expected.script
                                     << "; the plan was" << planText.str();
    ASSERT_TRUE(Matches(*requests[next], expected))
        << "cycle " << cycle << " sent " << requests[next]->path << " " << requests[next]->body
        << " where the plan had " << a.Text() << "; the plan was" << planText.str();
    ++tally.compared[std::string(KindName(a.kind))];
    ++next;
  }
  const bool waits = !plan.actions.empty() && plan.actions.back().waitsForAnswer;
  if (!waits) {
    ++tally.wholePlans;
    EXPECT_EQ(next, requests.size())
        << "cycle " << cycle << " sent " << requests[next]->path << " " << requests[next]->body
        << " after what the plan had:" << planText.str();
  }
  ++tally.cycles;
}

// How the account plays in a run.
struct Scenario {
  const char* what;
  bool readMarket;
  int drawPolicy;  // 0: a draw whenever a chance comes; 3: no draws
  bool redVip;
  bool wholeSetHeld;  // the boxes start with one of every card of the set
  bool buysAndRefines;
  // What the run must have compared, so that it proves something: these kinds at least once,
  // and this many plans that did not end on an answer.
  std::set<std::string> compared;
  int wholePlans;
};

// Game days of one practice account collecting one set, each cycle's plan made from the
// snapshot the engine published before its pause, as a window makes it.
Tally PlayDays(EngineRig& rig, const Scenario& scenario, int days) {
  TCardSet sets = OneSet(rig.settings.CardSet(), 11, 1);
  sets.readMarket = scenario.readMarket;
  sets.buyCards = sets.refineOnOwnStoves = scenario.buysAndRefines;
  rig.settings.SaveCardSet(sets);
  TCardNum numbers = rig.settings.CardNum();
  numbers.drawPolicy = scenario.drawPolicy;
  rig.settings.SaveCardNum(numbers);
  rig.server->WithWorld([&](sim::World& world) {
    sim::Account& account = *world.FindAccount("10001");
    account.redvip = scenario.redVip;
    if (scenario.wholeSetHeld) {
      std::size_t at = 0;
      for (const sim::Card* card : world.catalogue.ThemeCards(11)) {
        auto& box = at < account.changebox.size() ? account.changebox : account.storebox;
        box[at < account.changebox.size() ? at : at - account.changebox.size()].cardId = card->id;
        ++at;
      }
    }
    return 0;
  });

  const std::int64_t end = EngineRig::kStart + days * std::int64_t{86400};
  std::optional<CyclePlan> plan;
  Tally tally;
  // The plan of the next cycle, from what the engine published last; the requests so far are
  // behind it.
  const auto planNext = [&] {
    plan = PlanFromSnapshot(*rig.host.Snapshot(), rig.settings.CardSet(), rig.settings.CardNum(),
                            rig.clock.BeijingNow());
    rig.server->ClearJournal();
  };
  // The first plan is made once the start's reads are done, before the first cycle.
  TCardThread::StepOverrides overrides;
  overrides.reads = [&](EngineFamilies& families) {
    families.gameData.ReadAll();
    planNext();
  };
  TCardThread engine(rig.Context(), "10001", rig.cookie, std::move(overrides));
  rig.host.everyCycle = [&](int cycle) {
    Compare(*plan, rig.server->Journal(), cycle, tally);
    if (rig.clock.UnixNow() >= end || ::testing::Test::HasFatalFailure()) {
      engine.RequestQuit();
      return;
    }
    planNext();
  };
  rig.host.Attach(engine);
  engine.Launch();
  engine.Post(commands::Start{});
  rig.host.WaitForStopped();
  engine.Quit();
  rig.host.everyCycle = nullptr;
  return tally;
}

class PlanAgainstCycles : public ::testing::TestWithParam<sim::AnswerShape> {};

TEST_P(PlanAgainstCycles, EveryPlannedActionIsSentInItsOrderUpToTheFirstThatWaits) {
  const Scenario scenarios[] = {
      {"as a new account plays",
       true,
       0,
       false,
       false,
       true,
       {"read-market", "money-draw", "draw", "store", "sell", "refine", "take-down"},
       1},
      {"without the market",
       false,
       0,
       false,
       false,
       true,
       {"money-draw", "draw", "store", "sell", "buy", "refine", "take-down", "collect"},
       10},
      {"a red diamond that never draws",
       false,
       3,
       true,
       false,
       true,
       {"money-draw", "vip-gift", "store", "sell", "buy", "refine", "steal", "take-down",
        "collect"},
       50},
      {"a whole set in the boxes, handed in", false, 3, false, true, false, {"submit"}, 500},
  };
  for (const Scenario& scenario : scenarios) {
    SCOPED_TRACE(scenario.what);
    EngineRig rig(GetParam());
    const Tally tally = PlayDays(rig, scenario, 2);
    EXPECT_GT(tally.cycles, 500);
    EXPECT_GE(tally.wholePlans, scenario.wholePlans);
    for (const std::string& kind : scenario.compared)
      EXPECT_TRUE(tally.compared.contains(kind)) << kind;
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, PlanAgainstCycles, ::testing::ValuesIn(kEveryShape),
                         [](const auto& info) { return sim::ShapeName(info.param); });

}  // namespace
}  // namespace vandri::test
