#pragma once

// What the engine decides, as functions of the tables, the settings and the time that send
// nothing: the families call them and then send, a test calls them directly, and a preview of
// the plan may call them too.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/data/GameTables.h"
#include "core/engine/EngineSnapshot.h"
#include "core/session/BeijingTime.h"
#include "core/settings/SettingsRecords.h"

namespace vandri {

// A card in a box slot, as a refine, a steal or an exchange names it.
struct BoxSlotRef {
  bool safe = false;  // the safe box, else the exchange box
  std::int32_t slot = 0;
  std::int32_t cardId = 0;
  friend bool operator==(const BoxSlotRef&, const BoxSlotRef&) = default;
};

// ---- Planning: the next refine or purchase of a progress list ----

// What one walk over a progress list decides.
struct PlanStep {
  enum class Kind { kNone, kRefine, kBuy };
  Kind kind = Kind::kNone;
  std::int32_t cardId = 0;
  friend bool operator==(const PlanStep&, const PlanStep&) = default;
};

// The walk from the list's first (dearest) row towards the next refine or purchase. A list the
// walk cannot finish (no rows, a source without a row, a step past the last row, a loop of
// recipes) ends without an action.
PlanStep WalkList(const Table<TCardProgress>& list);

// The first short row above price 10 whose three sources are all stored.
std::optional<std::int32_t> RefineScan(const Table<TCardProgress>& list);

// One planning run over both lists: the walk over the first list, then its refine scan, then
// (only while the first list has no rows) the walk over the second, then its refine scan.
// `carryOut` does a step, or rehearses it, and answers whether it counts as a refine; a refine
// of the first list's walk or scan ends the run. The lists are read anew for each step, so a
// step that changes them is seen by the next.
void PlanningRun(const GameTables& tables, const std::function<bool(const PlanStep&)>& carryOut);

// ---- Own stove ----

// Own stoves without a card. The guest slot's card takes one stove's place: always, or with
// `guestOnlyWhileRefining` only while it still refines.
int FreeOwnStoves(const GameTables& tables, const EngineValues& values, std::int64_t now,
                  bool guestOnlyWhileRefining);

// The source slots of a refine or a steal: safe box first, and a doubled source from a second
// slot; nothing when a source is in neither box.
std::optional<std::vector<BoxSlotRef>> ChooseSourceSlots(const TCombInfo& recipe,
                                                         const GameTables& tables);

// What a refine or a steal sends besides its card: the card's theme and its source slots.
struct StoveOrder {
  std::int32_t themeId = 0;
  std::vector<BoxSlotRef> sources;
};
// The refine of `cardId` on an own stove, or nothing: no own stove free (the guest slot's card
// taking one while it refines), a card the catalogue or the recipes lack, or a source in
// neither box.
std::optional<StoveOrder> PrepareRefine(const GameTables& tables, const EngineValues& values,
                                        std::int64_t now, std::int32_t cardId);

// A stove's card is done.
bool StoveDone(const TStoveSlot& stove, std::int64_t now);
// A friend's card in the guest slot is pinned once it has been done for more than 300 s.
bool GuestDueForPin(const TStoveSlot& guest, std::int64_t now);

// ---- Buying and selling ----

int EmptySlots(const Table<TBoxSlot>& box);
// The exchange-box cards to tick before they go into the safe box's `room` empty slots: the
// chosen sets' cards first, then others until the safe box is full.
std::vector<std::int32_t> CardsToStore(const Table<TBoxSlot>& exchangeBox, int room,
                                       const TCardSet& sets);
// The exchange-box slot to sell when both boxes are full and no stove is free; nothing while a
// sale is not needed (`force` sells even with fewer than 12 chances).
std::optional<std::int32_t> ChooseSale(const GameTables& tables, const EngineValues& values,
                                       const TCardSet& sets, int hour, std::int64_t now,
                                       bool force);
// Why a sale's card was chosen: the first of the rules, in their order, that a card met.
enum class SaleReason {
  kOutsideTheSets,      // in neither chosen set, below the top rank
  kSecondSetBelowTop,   // not of the first set, below the top rank
  kOutsideTheFirstSet,  // not of the first set
  kSpareOfTheFirstSet,  // of the first set, with more than one stored
};
struct SaleChoice {
  std::int32_t slot = 0;
  SaleReason reason = SaleReason::kOutsideTheSets;
};
// ChooseSale, with the rule that chose the card.
std::optional<SaleChoice> ChooseSaleWithReason(const GameTables& tables, const EngineValues& values,
                                               const TCardSet& sets, int hour, std::int64_t now,
                                               bool force);
// The random-card chances the player has now.
int RandomChances(const PlayerValues& player);
// The first empty slot of a box, where a drawn or bought card goes.
std::optional<std::int32_t> FirstEmptySlot(const Table<TBoxSlot>& box);

// ---- Market ----

// A basic card of the list is still missing.
bool MissingBasic(const Table<TCardProgress>& list);
enum class MarketNeed {
  kNotNeeded,      // no basic card of a chosen set is missing
  kNothingToSwap,  // no spare basic card could be offered for one
  kRead,
};
MarketNeed MarketReadNeeded(const GameTables& tables, const TCardSet& sets);
// One exchange with the market: spare basic cards for a missing one on offer now.
struct PlannedExchange {
  std::int32_t target = 0;
  std::vector<BoxSlotRef> sources;  // may be empty: nothing left to give
};
std::vector<PlannedExchange> PlanExchanges(const GameTables& tables, const TCardSet& sets,
                                           const TCardNum& numbers);

// ---- Friends' stoves ----

// A friend stove (6, and 7 with the red diamond) is empty.
bool FriendStoveFree(const GameTables& tables, bool redVip);
// The friend-stove check runs: in the hours friends' stoves are used, with one of them free.
bool StealCheckDue(const GameTables& tables, bool redVip, int hour);
// The first empty friend stove, where a steal's card goes (6 when none is).
std::size_t FriendStoveForSteal(const GameTables& tables, bool redVip);
// What a list offers to steal: the first price-40 card whose sources are all there (which ends
// the check), else the first price-40 card still short, with its missing sources to buy first.
struct StealPlan {
  std::optional<std::int32_t> cardId;
  std::vector<std::int32_t> buys;
  bool endsCheck = false;
};
StealPlan ChooseSteal(const Table<TCardProgress>& list);
// The friend whose stove is used: the first, unless a red-diamond player uses it already.
std::string ChooseStealFriend(const GameTables& tables, const TCardSet& sets, bool redVip);
// The steal of `cardId`: whose stove, and what goes with the card; nothing for a card the
// catalogue or the recipes lack, or with a source in neither box.
struct StealOrder {
  std::string friendUin;
  StoveOrder order;
};
std::optional<StealOrder> PrepareSteal(const GameTables& tables, const TCardSet& sets, bool redVip,
                                       std::int32_t cardId);

// ---- Rewards ----

// Whether the day check finds a new day: the date of the last reward differs from today's.
// Before the main page has been read there is no last reward, and no new day either, so that
// nothing is drawn on a guess.
bool IsNewDay(const std::optional<BeijingTime>& lastReward, BeijingTime now);
// How many random cards to draw now, by the drawing policy.
int DrawsFor(int chances, const TCardNum& numbers, int hour);
// The half-hourly growth of the chances: once a growth point has passed, one chance more (at
// most 16) and the next point half an hour on; at most one growth a check, however long ago the
// last one was. Nothing while no point has passed.
struct ChanceGrowth {
  int chances = 0;
  std::int64_t nextPhase = 0;
};
std::optional<ChanceGrowth> GrowChances(const PlayerValues& player, const EngineValues& values,
                                        std::int64_t now);
// The growth point a main page read sets: the half hour of `now` (Unix seconds) shifted by the
// registration time's place in its own half hour.
std::int64_t PhaseAfterRead(std::int64_t registration, std::int64_t now);

// ---- Collection ----

// Every row of the set has a stored copy.
bool SetComplete(const Table<TCardProgress>& list);
// The gift asked for when `theme` is handed in: the first set's, else the second's.
std::int32_t GiftFor(const TCardSet& sets, std::int32_t theme);
// One move between the boxes.
struct StorageMove {
  std::int32_t exchangeSlot = 0;
  std::int32_t safeSlot = 0;
};
// Pairs the ticked cards of the source box (the safe box when `fromSafe`) with the empty slots
// of the other box, both in slot order; extra ticked cards stay ticked.
std::vector<StorageMove> PairTickedMoves(const GameTables& tables, bool fromSafe);

}  // namespace vandri
