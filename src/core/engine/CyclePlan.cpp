/*
 * Works out the next cycle ahead of time by running a Rehearsal. The Rehearsal is the engine's
 * cycle step for step, with each request turned into a PlannedAction on copies of the tables and
 * values. Its steps use the same Decisions.h choices as the engine. A step whose effect is known
 * without an answer, such as a sale, a store move or a step a setting holds back, changes the copy
 * and the rehearsal goes on. The first enabled step that waits throws AnswerAwaited, which
 * PlanCycle catches to end the plan. PlanFromSnapshot rebuilds tables from an EngineSnapshot and
 * times the plan with NextStepsAt.
 */
#include "core/engine/CyclePlan.h"

#include <algorithm>

#include "core/data/CardViews.h"
#include "core/engine/Decisions.h"
#include "core/engine/ProgressLists.h"
#include "core/session/GameFacts.h"

namespace vandri {
namespace {

using Kind = PlannedAction::Kind;

// A read this close to the end of the market's window may already see the next one.
constexpr std::int64_t kMarketWindowMarginMs = 30000;

// Unwinds the rehearsal at the first action whose outcome only the game's answer tells.
struct AnswerAwaited {};

const char* SetName(int set) {
  return set == 1 ? "第一套卡" : "第二套卡";
}

// Where a refine's or a steal's sources are taken from.
std::string SourcesPlace(const std::vector<BoxSlotRef>& sources) {
  // With no sources at all, all_of is true, so an empty list reads as every source being in the
  // safe box.
  const bool anySafe = std::any_of(sources.begin(), sources.end(), [](auto& s) { return s.safe; });
  const bool allSafe = std::all_of(sources.begin(), sources.end(), [](auto& s) { return s.safe; });
  // Every source in the safe box gives the first text, a mix gives the second, and none in the
  // safe box gives the third.
  if (allSafe) return "来源卡均已在保险箱";
  return anySafe ? "来源卡均已在换卡箱和保险箱" : "来源卡均已在换卡箱";
}

std::string SaleReasonText(SaleReason reason) {
  switch (reason) {
    case SaleReason::kOutsideTheSets:
      return "不属于所选套卡";
    case SaleReason::kSecondSetBelowTop:
      return "不属于第一套卡，价格低于40";
    case SaleReason::kOutsideTheFirstSet:
      return "不属于第一套卡";
    case SaleReason::kSpareOfTheFirstSet:
      return "第一套卡多出的一张";
  }
  // Reached only by a value outside the listed reasons; the reason text is then empty.
  return {};
}

PlannedAction Planned(Kind kind, std::int32_t cardId, std::string action, std::string reason,
                      std::string awaits = {}) {
  PlannedAction planned;
  planned.kind = kind;
  planned.cardId = cardId;
  planned.action = std::move(action);
  planned.reason = std::move(reason);
  planned.awaits = std::move(awaits);
  return planned;
}

// The action at a box slot or a stove, and whose stove it is.
PlannedAction At(PlannedAction planned, std::int32_t slot, std::string friendUin = {}) {
  planned.slot = slot;
  planned.friendUin = std::move(friendUin);
  return planned;
}

// One cycle of the engine (TCardThread::RunCycle and the families it calls), step for step,
// with each request replaced by a planned action. Keep its order and its early ends in step with
// the families': the plan test against the practice server compares the two.
class Rehearsal {
 public:
  // now_ and hour_ are taken once from `at`, so every step of the rehearsal judges the same
  // moment.
  Rehearsal(GameTables& tables, EngineValues& values, const TCardSet& sets, const TCardNum& numbers,
            BeijingTime at)
      : t_(tables),
        v_(values),
        sets_(sets),
        numbers_(numbers),
        at_(at),
        now_(BeijingToUnix(at)),
        hour_(BeijingCivil(at).hour) {}

  void Cycle(CyclePlan& plan) {
    // This step is enabled and waits, so a plan with tables in doubt holds just this one action.
    if (v_.tablesInDoubt) {
      Add(Planned(Kind::kReadMainPage, 0, "读取主人信息", "上次请求的结果不明，先重新读取",
                  "之后要看读到的主人信息"),
          true, true);
    }
    MarketCheck();
    DayCheck();
    // Interval may just have been set by MarketCheck. Example: 20 makes a short cycle that stops
    // after the market and day checks, while 21 runs the full cycle.
    if (v_.Interval <= kFullCycleSeconds) {
      plan.shortCycle = true;
      return;
    }
    RandomCardCheck();
    ExchangeCheck();
    // A recount after draws, stores and sales have changed the boxes in the copy, before the stove
    // steps read the lists.
    CountBoth();
    CheckFriendStoves();
    PlanNextAction();
    TakeDownDone();
    PinAndCollectDone();
    // Planned a second time because the take-downs and collections before it can free stoves and
    // bring cards back.
    PlanNextAction();
    CountBoth();
    SubmitCheck();
  }

  std::vector<PlannedAction> actions;

 private:
  // A step a setting holds back only logs; one that goes out and waits for its answer ends the
  // rehearsal.
  void Add(PlannedAction action, bool enabled, bool waits) {
    // The name is looked up only for a real card; Submit uses card 0 and fills in the set's name
    // itself.
    if (action.cardId != 0) action.cardName = CardName(action.cardId, t_);
    action.switchedOff = !enabled;
    action.waitsForAnswer = enabled && waits;
    // A held-back or non-waiting step has nothing to wait for, so Text appends no awaits part for
    // it.
    if (!action.waitsForAnswer) action.awaits.clear();
    actions.push_back(std::move(action));
    // The action is pushed before the throw, so the waiting action is always the last one in the
    // plan.
    if (actions.back().waitsForAnswer) throw AnswerAwaited{};
  }

  std::string Named(std::int32_t cardId) const { return CardMark(cardId, t_); }
  // The list a card of the chosen sets is counted in.
  int SetOf(std::int32_t cardId) const { return t_.Card_1.Find(cardId) != nullptr ? 1 : 2; }

  void CountBoth() {
    CountProgress(t_, 1, sets_);
    CountProgress(t_, 2, sets_);
  }

  void MarketCheck() {
    switch (MarketReadNeeded(t_, sets_)) {
      case MarketNeed::kNotNeeded:
      case MarketNeed::kNothingToSwap:
        // Clearing the old offers here means ExchangeCheck later finds nothing to swap for in this
        // cycle.
        v_.Interval = kNoMarketSeconds;
        v_.marketUntil = {};
        t_.ShopCard1.Clear();
        t_.ShopCard2.Clear();
        return;
      case MarketNeed::kRead:
        break;
    }
    // leftMs is negative when the remembered window has already ended or was never set.
    const std::int64_t leftMs = v_.marketUntil.unixMs - at_.unixMs;
    // Within the window the last read showed, the market answers with the same offers.
    const bool sameWindow = leftMs > kMarketWindowMarginMs;
    std::string reason =
        std::string(SetName(MissingBasic(t_.Card_1) ? 1 : 2)) + "缺少素材卡，有多余的素材卡可换";
    if (sameWindow) reason += "；本轮商店卡片还有" + std::to_string(leftMs / 1000) + "秒";
    Add(Planned(Kind::kReadMarket, 0, "读取商店卡片", reason, "之后要看下一轮商店卡片"),
        sets_.readMarket, !sameWindow);
    // The pause becomes the seconds left in the window, so 15 s left gives an Interval of 15 and
    // thus a short cycle.
    v_.Interval = sets_.readMarket ? static_cast<std::int32_t>(leftMs / 1000) : kNoMarketSeconds;
  }

  void DayCheck() {
    // IsNewDay answers no when no reward time is known, so a player with no recorded draw gets no
    // day step.
    if (!IsNewDay(t_.player.UserLastGetMoneytTi, at_)) return;
    Add(Planned(Kind::kMoneyDraw, 0, "领取每日奖金", "今天还没有领奖"), sets_.drawMoney, false);
    // The VIP gift is always enabled and waits, so on a new day a red VIP player's plan ends here.
    if (v_.RedVip) {
      Add(Planned(Kind::kVipGift, 0, "领取红钻每日奖励", "红钻会员今天还没有领奖",
                  "之后要看领奖后重新读取的主人信息"),
          true, true);
    }
  }

  void RandomCardCheck() {
    int chances = RandomChances(t_.player);
    // Growth replaces the count, is written back into the copied player and moves PhaseTime on by
    // one step.
    if (const auto growth = GrowChances(t_.player, v_, now_)) {
      chances = growth->chances;
      t_.player.UserRandChance = chances;
      v_.PhaseTime = growth->nextPhase;
    }
    const int draws = DrawsFor(chances, numbers_, hour_);
    // An enabled draw waits, so only the first is planned when drawing is on; held-back draws
    // repeat for every chance counted.
    for (int i = 0; i < draws; ++i) DrawRandomCard(chances);
  }

  void DrawRandomCard(int chances) {
    if (!MakeRoom(true)) return;
    const auto slot = FirstEmptySlot(t_.changebox);
    if (!slot) return;
    Add(At(Planned(Kind::kDraw, 0, "获取随机卡片，放入换卡箱卡位" + std::to_string(*slot),
                   "有" + std::to_string(chances) + "次取卡机会", "之后要看取到哪张卡"),
           *slot),
        sets_.drawRandomCards, true);
  }

  // BuySell::MakeRoom.
  bool MakeRoom(bool forDraw) {
    // Example: a full exchange box and 2 empty safe slots store ticked cards. With a full safe box
    // too, a sale is tried instead, forced only for a purchase.
    if (EmptySlots(t_.changebox) > 0) return true;
    const int room = EmptySlots(t_.storebox);
    if (room >= 1) {
      for (const std::int32_t slot : CardsToStore(t_.changebox, room, sets_))
        t_.changebox.At(static_cast<std::size_t>(slot)).checked = true;
      PutIntoSafe();
      return true;
    }
    SellCheck(!forDraw);
    // After the sale, fewer than two empty exchange slots answers yes; two or more answers no, and
    // a draw first gets one more unforced sale check.
    if (EmptySlots(t_.changebox) < 2) return true;
    if (forDraw) SellCheck(false);
    return false;
  }

  void PutIntoSafe() {
    for (const StorageMove& move : PairTickedMoves(t_, false)) {
      auto& from = t_.changebox.At(static_cast<std::size_t>(move.exchangeSlot));
      const std::int32_t card = from.record.CardId;
      Add(At(Planned(Kind::kStore, card, "把" + Named(card) + "从换卡箱移到保险箱",
                     "换卡箱已满，腾出卡位"),
             move.exchangeSlot),
          true, false);
      // Applied to the copy at once because a store step does not wait, so later steps see the
      // card in the safe box.
      MoveBoxCard(from, t_.storebox.At(static_cast<std::size_t>(move.safeSlot)), t_);
    }
  }

  void SellCheck(bool force) {
    const auto sale = ChooseSaleWithReason(t_, v_, sets_, hour_, now_, force);
    if (!sale || !t_.changebox.Has(sale->slot)) return;
    auto& row = t_.changebox.At(static_cast<std::size_t>(sale->slot));
    Add(At(Planned(Kind::kSell, row.record.CardId, "卖出" + Named(row.record.CardId),
                   SaleReasonText(sale->reason) + "，换卡箱和保险箱都已满"),
           sale->slot),
        sets_.sellCards, false);
    // With selling switched off the card stays, so the exchange box stays full for the steps that
    // follow.
    if (!sets_.sellCards) return;
    row.record.CardId = 0;
    RefreshBoxRow(row, t_);
  }

  void ExchangeCheck() {
    for (const PlannedExchange& exchange : PlanExchanges(t_, sets_, numbers_)) {
      // A target that got no spare cards in PlanExchanges is passed over without a line.
      if (exchange.sources.empty()) continue;
      Add(Planned(Kind::kExchange, exchange.target,
                  "用" + std::to_string(exchange.sources.size()) + "张素材卡和商店交换" +
                      Named(exchange.target),
                  std::string(SetName(SetOf(exchange.target))) + "缺少，商店本轮有这张卡",
                  "之后要看商店是否换给"),
          sets_.exchangeWithMarket, true);
    }
  }

  void CheckFriendStoves() {
    if (!StealCheckDue(t_, v_.RedVip, hour_)) return;
    // List 2 is tried only when list 1's plan does not end the check.
    if (StealFromList(1)) return;
    StealFromList(2);
  }

  bool StealFromList(int set) {
    const StealPlan plan = ChooseSteal(ProgressList(t_, set));
    for (const std::int32_t source : plan.buys) {
      // buys is filled only for a plan that has a card, so dereferencing cardId here follows
      // ChooseSteal's shape.
      Buy(source, "在好友炼卡炉炼制" + Named(*plan.cardId) + "要用，商店价格10");
    }
    if (plan.cardId) Steal(*plan.cardId, set);
    return plan.endsCheck;
  }

  void Buy(std::int32_t cardId, const std::string& reason) {
    if (!MakeRoom(false)) return;
    // MakeRoom runs before the catalogue lookup, so a store or a sale can be planned even when the
    // purchase itself is then dropped.
    if (t_.card.Find(cardId) == nullptr) return;
    Add(Planned(Kind::kBuy, cardId, "买入" + Named(cardId), reason, "之后要看商店是否卖出"),
        sets_.buyCards, true);
  }

  void Steal(std::int32_t cardId, int set) {
    const auto steal = PrepareSteal(t_, sets_, v_.RedVip, cardId);
    if (!steal) return;
    Add(At(Planned(Kind::kSteal, cardId,
                   "在好友" + steal->friendUin + "的炼卡炉炼制" + Named(cardId),
                   std::string(SetName(set)) + "缺少，" + SourcesPlace(steal->order.sources),
                   "之后要看好友的炼卡炉能否使用"),
           -1, steal->friendUin),
        sets_.useFriendStoves, true);
  }

  void PlanNextAction() {
    for (const int set : {1, 2}) {
      BuildProgress(t_, set, sets_);
      CountProgress(t_, set, sets_);
    }
    // Returning true after a refine stops PlanningRun. A buy returns false, but when enabled it
    // has already thrown AnswerAwaited.
    PlanningRun(t_, [this](const PlanStep& step) {
      if (step.kind == PlanStep::Kind::kRefine) {
        Refine(step.cardId);
        return true;
      }
      Buy(step.cardId, std::string(SetName(SetOf(step.cardId))) + "缺少，商店价格10");
      return false;
    });
  }

  void Refine(std::int32_t cardId) {
    const auto order = PrepareRefine(t_, v_, now_, cardId);
    // No free own stove, an unknown card or a missing source plans nothing for this card.
    if (!order) return;
    Add(Planned(Kind::kRefine, cardId, "炼制" + Named(cardId), SourcesPlace(order->sources),
                "之后要看游戏把卡放进哪个炼卡炉"),
        sets_.refineOnOwnStoves, true);
  }

  // OwnStove::TakeDownDone; a take-down first sells when a sale is due.
  void TakeDownDone() {
    // Stoves run from 0 through LastOwnStove inclusive, and the loop stops at the first index the
    // table lacks.
    for (std::int32_t p = 0; p <= v_.LastOwnStove; ++p) {
      if (!t_.stovebox.Has(p)) break;
      const TStoveSlot stove = t_.stovebox.At(static_cast<std::size_t>(p)).record;
      if (!StoveDone(stove, now_)) continue;
      // A forced sale check comes before every finished stove, as the engine does, to give the
      // card a place to go.
      SellCheck(true);
      Add(At(Planned(Kind::kTakeDown, stove.CardId,
                     "从炼卡炉" + std::to_string(stove.Slot) + "取下" + Named(stove.CardId),
                     "已炼成", "之后要看卡片放进哪个箱子"),
             stove.Slot),
          true, true);
    }
  }

  // FriendStoves::PinAndCollectDone.
  void PinAndCollectDone() {
    const auto& stoves = t_.stovebox;
    // The guest slot is pinned only once it has been done for more than 300 s, and it is checked
    // before the friend stoves.
    if (stoves.Has(game::kGuestStoveSlot) &&
        GuestDueForPin(stoves.At(game::kGuestStoveSlot).record, now_)) {
      SellCheck(true);
      const TStoveSlot& guest = stoves.At(game::kGuestStoveSlot).record;
      Add(At(Planned(Kind::kPin, guest.CardId,
                     "扣下好友" + guest.OpUin + "的" + Named(guest.CardId),
                     "好友的卡片炼成已超过5分钟", "之后要看卡片放进哪个箱子"),
             game::kGuestStoveSlot, guest.OpUin),
          sets_.pinFriendStoves, true);
    }
    // Every slot from kFriendStoveSlot to the table's end counts as a friend's stove.
    for (std::size_t p = game::kFriendStoveSlot; p < stoves.Size(); ++p) {
      const TStoveSlot& stove = stoves.At(p).record;
      if (!StoveDone(stove, now_)) continue;
      Add(At(Planned(Kind::kCollect, stove.CardId, "从好友" + stove.OpUin + "炼卡炉取卡", "已炼成",
                     "之后要看卡片放进哪个箱子"),
             stove.Slot, stove.OpUin),
          sets_.collectFromFriendStoves, true);
    }
  }

  void SubmitCheck() {
    BuildProgress(t_, 1, sets_);
    CountProgress(t_, 1, sets_);
    // The same order as Collection::SubmitCheck: the second list is built only when the first is
    // not complete.
    if (SetComplete(t_.Card_1)) {
      Submit(sets_.firstTheme, 1);
      return;
    }
    BuildProgress(t_, 2, sets_);
    CountProgress(t_, 2, sets_);
    if (SetComplete(t_.Card_2)) Submit(sets_.secondTheme, 2);
  }

  void Submit(std::int32_t theme, int set) {
    const TThemeInfo* info = t_.theme.Find(theme);
    // A theme the catalogue lacks is shown by its id.
    const std::string name = info ? std::string(info->Name) : std::to_string(theme);
    PlannedAction submit =
        Planned(Kind::kSubmit, 0, "提交【" + name + "】", std::string(SetName(set)) + "已集齐",
                "之后要看提交后重新读取的主人信息");
    submit.themeId = theme;
    submit.cardName = name;
    Add(std::move(submit), sets_.handInSets, true);
  }

  GameTables& t_;
  EngineValues& v_;
  const TCardSet& sets_;
  const TCardNum& numbers_;
  const BeijingTime at_;
  const std::int64_t now_;
  const int hour_;
};

}  // namespace

// Example: action "A" with reason "B", held back, gives "A（B）" followed by the held-back note.
std::string PlannedAction::Text() const {
  std::string text = action + "（" + reason + "）";
  if (switchedOff) text += "——设置为不自动执行，只记一行日志";
  if (waitsForAnswer) text += "——" + awaits;
  return text;
}

std::string_view KindName(PlannedAction::Kind kind) {
  switch (kind) {
    case Kind::kReadMainPage:
      return "read-main-page";
    case Kind::kReadMarket:
      return "read-market";
    case Kind::kMoneyDraw:
      return "money-draw";
    case Kind::kVipGift:
      return "vip-gift";
    case Kind::kDraw:
      return "draw";
    case Kind::kStore:
      return "store";
    case Kind::kSell:
      return "sell";
    case Kind::kExchange:
      return "exchange";
    case Kind::kBuy:
      return "buy";
    case Kind::kSteal:
      return "steal";
    case Kind::kRefine:
      return "refine";
    case Kind::kTakeDown:
      return "take-down";
    case Kind::kPin:
      return "pin";
    case Kind::kCollect:
      return "collect";
    case Kind::kSubmit:
      return "submit";
  }
  return {};
}

CyclePlan PlanCycle(GameTables tables, EngineValues values, const TCardSet& sets,
                    const TCardNum& numbers, BeijingTime at) {
  CyclePlan plan;
  plan.at = at;
  Rehearsal rehearsal(tables, values, sets, numbers, at);
  try {
    rehearsal.Cycle(plan);
  } catch (const AnswerAwaited&) {
  }
  plan.actions = std::move(rehearsal.actions);
  return plan;
}

BeijingTime NextStepsAt(const EngineValues& values, BeijingTime now) {
  // Example: now 1000 and nextCycle 5000 give 15000; with now 8000 the result is 18000.
  return BeijingTime{std::max(now.unixMs, values.nextCycle.unixMs) + kCycleFirstPause.count()};
}

CyclePlan PlanFromSnapshot(const EngineSnapshot& snapshot, const TCardSet& sets,
                           const TCardNum& numbers, BeijingTime now) {
  GameTables tables;
  // Without a catalogue the copied tables have empty catalogue tables, so card names and recipes
  // are not found.
  if (snapshot.catalogue) static_cast<CatalogueTables&>(tables) = *snapshot.catalogue;
  const auto copy = [](auto& to, const auto& from) {
    // An absent part leaves that table at its default, which is empty.
    if (from) to = *from;
  };
  copy(tables.User, snapshot.User);
  copy(tables.changebox, snapshot.changebox);
  copy(tables.storebox, snapshot.storebox);
  copy(tables.stovebox, snapshot.stovebox);
  copy(tables.ShopCard1, snapshot.ShopCard1);
  copy(tables.ShopCard2, snapshot.ShopCard2);
  copy(tables.Card_1, snapshot.Card_1);
  copy(tables.Card_2, snapshot.Card_2);
  tables.UserProps = snapshot.UserProps;
  tables.player = snapshot.player;
  // Rebuilt only when the front's settings differ, because the snapshot's lists were counted with
  // the engine's settings.
  if (!(sets == snapshot.cardSet)) {
    for (const int set : {1, 2}) {
      BuildProgress(tables, set, sets);
      CountProgress(tables, set, sets);
    }
  }
  return PlanCycle(std::move(tables), snapshot.values, sets, numbers,
                   NextStepsAt(snapshot.values, now));
}

}  // namespace vandri
