// The plan of a cycle on tables made by hand: no server, no engine thread.
#include <gtest/gtest.h>

#include <functional>

#include "core/data/CardViews.h"
#include "core/engine/CyclePlan.h"
#include "core/engine/ProgressLists.h"
#include "core/session/GameFacts.h"

namespace vandri::test {
namespace {

// 2023-11-15 on the Beijing clock: the cycle's steps at noon, or late in the evening when the
// friends' stoves are not used.
constexpr std::int64_t kMidnight = 1'699'977'600;
const BeijingTime kNoon = UnixToBeijing(kMidnight + 12 * 3600);
const BeijingTime kLate = UnixToBeijing(kMidnight + 23 * 3600);

// Theme 11 "四季": basic 春 夏 秋 冬; 四季 (20) from 春 夏 秋; 年轮 (40) from 夏 秋 冬. Theme 13
// holds 路 (20) and 人 (10), cards of no chosen set.
GameTables Catalogue() {
  GameTables t;
  t.theme.Add(TThemeInfo{11, "四季", 1, 0, false, 0});
  t.theme.Add(TThemeInfo{13, "路人", 1, 0, false, 0});
  for (const TCardInfo& card : {TCardInfo{1101, "春", 11, 10}, TCardInfo{1102, "夏", 11, 10},
                                TCardInfo{1103, "秋", 11, 10}, TCardInfo{1104, "冬", 11, 10},
                                TCardInfo{1109, "四季", 11, 20}, TCardInfo{1112, "年轮", 11, 40},
                                TCardInfo{1301, "路", 13, 20}, TCardInfo{1302, "人", 13, 10}})
    t.card.Add(card);
  t.Comb.Add(TCombInfo{11, 1109, 1101, 1102, 1103, 3600});
  t.Comb.Add(TCombInfo{11, 1112, 1102, 1103, 1104, 7200});
  t.cardsByTheme.Build(t.card);
  return t;
}

struct Situation {
  const char* what;
  std::vector<std::int32_t> exchange, safe;          // the boxes' cards, 0 for an empty slot
  std::vector<std::pair<int, std::int32_t>> stoves;  // own stoves refining until the evening
  std::int32_t friendStove = 0;                      // a finished card on the first friend's
  BeijingTime at = kLate;
  // Anything else, before the progress lists are counted.
  std::function<void(GameTables&, TCardSet&, EngineValues&)> adjust;
  std::vector<std::string> plan;  // kind and text of each action
};

// The engine's side of a situation: its tables with both lists counted, its values, and the
// settings it runs with.
struct EngineState {
  GameTables tables;
  TCardSet sets;
  EngineValues values;
};

EngineState StateOf(const Situation& s) {
  GameTables t = Catalogue();
  const auto fill = [&t](Table<TBoxSlot>& box, const std::vector<std::int32_t>& cards) {
    for (std::size_t i = 0; i < cards.size(); ++i) {
      TableRow<TBoxSlot>& row = box.Append(TBoxSlot{static_cast<std::int32_t>(i)});
      row.record.CardId = cards[i];
      RefreshBoxRow(row, t);
    }
  };
  fill(t.changebox, s.exchange);
  fill(t.storebox, s.safe);
  for (std::int32_t p = 0; p < game::kStovePositions; ++p) {
    TStoveSlot slot;
    slot.Slot = p;
    t.stovebox.Append(slot);
  }
  const std::int64_t evening = kMidnight + 23 * 3600 + 1800;
  for (const auto& [slot, card] : s.stoves) {
    TStoveSlot& stove = t.stovebox.At(static_cast<std::size_t>(slot)).record;
    stove.CardId = card;
    stove.BTime = static_cast<std::int32_t>(evening - 7200);
    stove.LockTime = 7200;
  }
  if (s.friendStove != 0) {
    TStoveSlot& stove = t.stovebox.At(game::kFriendStoveSlot).record;
    stove.CardId = s.friendStove;
    stove.BTime = static_cast<std::int32_t>(kMidnight);
    stove.LockTime = 7200;
    stove.OpUin = "20001";
  }
  t.player.UserRandChance = 0;
  t.player.UserLastGetMoneytTi = UnixToBeijing(kMidnight + 60);  // today's reward is taken

  TCardSet sets = NewCardSet();
  sets.firstTheme = sets.secondTheme = 11;
  sets.twoSets = false;
  sets.firstFriend = "20001";
  sets.secondFriend = "20002";
  for (bool* on :
       {&sets.readMarket, &sets.exchangeWithMarket, &sets.drawRandomCards, &sets.refineOnOwnStoves,
        &sets.useFriendStoves, &sets.collectFromFriendStoves, &sets.buyCards, &sets.sellCards,
        &sets.pinFriendStoves, &sets.handInSets, &sets.drawMoney})
    *on = true;
  EngineValues values;
  values.LastOwnStove = 1;
  values.PhaseTime = kMidnight + 86400;  // no chance grows today
  if (s.adjust) s.adjust(t, sets, values);
  for (const int set : {1, 2}) {
    BuildProgress(t, set, sets);
    CountProgress(t, set, sets);
  }
  return {std::move(t), sets, values};
}

CyclePlan PlanOf(const Situation& s) {
  EngineState state = StateOf(s);
  return PlanCycle(std::move(state.tables), state.values, state.sets, NewCardNum(), s.at);
}

std::vector<std::string> Lines(const CyclePlan& plan) {
  std::vector<std::string> lines;
  for (const PlannedAction& a : plan.actions)
    lines.push_back(std::string(KindName(a.kind)) + " " + a.Text());
  return lines;
}

TEST(CyclePlan, TheActionsOfTheNextCycleInOrderWithTheirReasons) {
  const Situation cases[] = {
      {"a missing card to buy",
       {1101, 1102, 1103, 0},
       {0, 0},
       {},
       0,
       kLate,
       {},
       {"buy 买入【冬】（第一套卡缺少，商店价格10）——之后要看商店是否卖出"}},
      {"a refine whose sources are stored",
       {0, 0},
       {1102, 1103, 1104},
       {},
       0,
       kLate,
       {},
       {"refine 炼制【年轮】（来源卡均已在保险箱）——之后要看游戏把卡放进哪个炼卡炉"}},
      {"a sale of an unneeded card when both boxes are full and the stoves busy",
       {1101, 1301},
       {1102, 1103},
       {{0, 1109}, {1, 1109}},
       0,
       kLate,
       {},
       {"sell 卖出【路】（不属于所选套卡，换卡箱和保险箱都已满）",
        "buy 买入【冬】（第一套卡缺少，商店价格10）——之后要看商店是否卖出"}},
      {"a friend's finished stove",
       {0, 0},
       {},
       {{0, 1109}, {1, 1109}},
       1112,
       kLate,
       [](GameTables&, TCardSet& sets, EngineValues&) { sets.buyCards = false; },
       {"buy 买入【夏】（第一套卡缺少，商店价格10）——设置为不自动执行，只记一行日志",
        "collect 从好友20001炼卡炉取卡（已炼成）——之后要看卡片放进哪个箱子"}},
      {"the market's next window",
       {1101, 1102, 1103, 1302},
       {0},
       {},
       0,
       kLate,
       {},
       {"read-market "
        "读取商店卡片（第一套卡缺少素材卡，有多余的素材卡可换）——之后要看下一轮商店卡片"}},
      {"the market's window the last read showed, and room made for a purchase",
       {1101, 1102, 1103, 1302},
       {0},
       {},
       0,
       kLate,
       [](GameTables&, TCardSet&, EngineValues& values) {
         values.marketUntil = BeijingTime{kLate.unixMs + 120'000};
       },
       {"read-market 读取商店卡片（第一套卡缺少素材卡，有多余的素材卡可换；本轮商店卡片还有120秒）",
        "store 把【春】从换卡箱移到保险箱（换卡箱已满，腾出卡位）",
        "buy 买入【冬】（第一套卡缺少，商店价格10）——之后要看商店是否卖出"}},
      {"a purchase switched off goes on to the refine scan",
       {1101, 1102, 1103, 0},
       {0, 0},
       {},
       0,
       kLate,
       [](GameTables&, TCardSet& sets, EngineValues&) { sets.buyCards = false; },
       {"buy 买入【冬】（第一套卡缺少，商店价格10）——设置为不自动执行，只记一行日志",
        "refine 炼制【四季】（来源卡均已在换卡箱）——之后要看游戏把卡放进哪个炼卡炉"}},
      {"tables in doubt are read again first",
       {1101, 1102, 1103, 0},
       {},
       {},
       0,
       kLate,
       [](GameTables&, TCardSet&, EngineValues& values) { values.tablesInDoubt = true; },
       {"read-main-page 读取主人信息（上次请求的结果不明，先重新读取）——之后要看读到的主人信息"}},
      {"an exchange on offer in the market's window",
       {1101, 1102, 1103, 1302},
       {0},
       {},
       0,
       kLate,
       [](GameTables& t, TCardSet&, EngineValues& values) {
         values.marketUntil = BeijingTime{kLate.unixMs + 120'000};
         t.ShopCard1.Append(TMarketCard{1104, "", 11, 0});
       },
       {"read-market 读取商店卡片（第一套卡缺少素材卡，有多余的素材卡可换；本轮商店卡片还有120秒）",
        "exchange "
        "用1张素材卡和商店交换【冬】（第一套卡缺少，商店本轮有这张卡）——之后要看商店是否换给"}},
      {"a friend's card due for a pin",
       {0, 0},
       {},
       {},
       0,
       kLate,
       [](GameTables& t, TCardSet& sets, EngineValues&) {
         sets.buyCards = false;
         TStoveSlot& guest = t.stovebox.At(game::kGuestStoveSlot).record;
         guest.CardId = 1109;
         guest.BTime = static_cast<std::int32_t>(BeijingToUnix(kLate) - 3600);
         guest.LockTime = 1800;
         guest.OpUin = "20003";
       },
       {"buy 买入【夏】（第一套卡缺少，商店价格10）——设置为不自动执行，只记一行日志",
        "pin 扣下好友20003的【四季】（好友的卡片炼成已超过5分钟）——之后要看卡片放进哪个箱子"}},
      {"a steal's missing source is bought first",
       {1102, 1103, 0},
       {},
       {},
       0,
       kNoon,
       {},
       {"buy 买入【冬】（在好友炼卡炉炼制【年轮】要用，商店价格10）——之后要看商店是否卖出"}},
  };
  for (const Situation& s : cases) {
    SCOPED_TRACE(s.what);
    EXPECT_EQ(Lines(PlanOf(s)), s.plan);
  }
}

// A front plans from the snapshot it shows, with its own settings, for the time the next
// cycle's steps run.
TEST(CyclePlan, ASnapshotIsPlannedWithTheFrontsSettingsForTheNextCyclesSteps) {
  const Situation buyer{"a missing card to buy", {1101, 1102, 1103, 0}, {}, {}, 0, kLate, {}, {}};
  EngineState state = StateOf(buyer);
  const BeijingTime now = kLate;
  state.values.nextCycle = BeijingTime{now.unixMs + 290'000};
  const auto snapshot = SnapshotBuilder().Build(state.tables, state.values, state.sets);

  const CyclePlan same = PlanFromSnapshot(*snapshot, state.sets, NewCardNum(), now);
  EXPECT_EQ(same.at.unixMs, now.unixMs + 300'000);
  EXPECT_EQ(Lines(same), (std::vector<std::string>{
                             "buy 买入【冬】（第一套卡缺少，商店价格10）——之后要看商店是否卖出"}));
  // Once the engine's pause has passed, the steps come one first pause after now.
  EXPECT_EQ(
      PlanFromSnapshot(*snapshot, state.sets, NewCardNum(), UnixToBeijing(kMidnight + 86000)).at,
      UnixToBeijing(kMidnight + 86010));

  // Another set chosen in the front: the lists are built for it before the engine hears of it.
  TCardSet other = state.sets;
  other.firstTheme = other.secondTheme = 13;
  EXPECT_EQ(Lines(PlanFromSnapshot(*snapshot, other, NewCardNum(), now)),
            (std::vector<std::string>{"read-market 读取商店卡片（第一套卡缺少素材卡，有多余的素材卡"
                                      "可换）——之后要看下一轮商店卡片"}));
}

}  // namespace
}  // namespace vandri::test
