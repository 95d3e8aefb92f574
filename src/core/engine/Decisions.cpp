/*
 * Holds the engine's decision rules as free functions that read tables, values and settings and
 * answer with a choice, changing none of their inputs. The same functions serve the engine's
 * families and the Rehearsal in CyclePlan, so a plan matches what a cycle does. The progress-list
 * walk picks the next refine or purchase. The box functions decide where room comes from: storing,
 * selling in a fixed rule order, or skipping. Stove, market, steal, draw and chance rules follow
 * the game's fixed slots and prices from GameFacts. PairTickedMoves turns ticks into slot pairs
 * for the storage requests.
 */
#include "core/engine/Decisions.h"

#include <algorithm>
#include <array>
#include <functional>

#include "core/engine/ProgressLists.h"
#include "core/session/GameFacts.h"

namespace vandri {
namespace {

// A source counts as held when it is in a box or already in a stove.
std::array<std::int32_t, 3> Held(const TCardProgress& r) {
  return {r.From1Stored + r.From1Refining, r.From2Stored + r.From2Refining,
          r.From3Stored + r.From3Refining};
}

bool AllStored(const TCardProgress& r) {
  return r.From1Stored > 0 && r.From2Stored > 0 && r.From3Stored > 0;
}

// The first source, in the order 1, 2, 3, that is held nowhere.
std::optional<std::int32_t> FirstMissingSource(const TCardProgress& r) {
  // Example: held {1, 0, 0} returns From2 even when From3 is missing as well.
  const auto held = Held(r);
  const std::array<std::int32_t, 3> sources{r.From1, r.From2, r.From3};
  for (std::size_t i = 0; i < 3; ++i) {
    if (held[i] <= 0) return sources[i];
  }
  return std::nullopt;
}

}  // namespace

// Starts at row 0. A finished card above basic price with a missing source jumps to that source's
// row, and so does an unfinished one. An unfinished card with all three sources stored yields a
// refine, and a missing source at basic price yields a buy.
PlanStep WalkList(const Table<TCardProgress>& list) {
  const std::size_t rows = list.Size();
  // Each turn either moves on or jumps to a source; a walk longer than this goes round in a
  // circle of recipes.
  const std::size_t maxTurns = rows * (rows + 1) + 1;
  std::size_t p = 0;
  for (std::size_t turn = 0; turn < maxTurns && p < rows; ++turn) {
    const TCardProgress& r = list.At(p).record;
    std::optional<std::int32_t> source;
    if (r.Have >= r.Need) {
      // A finished card at basic price, or one with every source held, needs nothing and the walk
      // moves on.
      if (r.Price <= game::kBasicCardPrice || !FirstMissingSource(r)) {
        ++p;
        continue;
      }
      source = FirstMissingSource(r);
    } else if (AllStored(r)) {
      return {PlanStep::Kind::kRefine, r.Id};
    } else if (!(source = FirstMissingSource(r))) {
      ++p;  // every source is held, one of them only in a stove: look further
      continue;
    }
    const auto* s = list.Find(*source);
    // A source that has no row in this list ends the walk with no step.
    if (s == nullptr) return {};
    if (s->record.Price == game::kBasicCardPrice) return {PlanStep::Kind::kBuy, s->record.Id};
    // Jumping to the source's row makes the next turn work on what that source needs.
    p = static_cast<std::size_t>(list.IndexOf(s->record.Id));
  }
  return {};
}

std::optional<std::int32_t> RefineScan(const Table<TCardProgress>& list) {
  for (const auto& row : list) {
    const TCardProgress& r = row.record;
    // Only unfinished cards above basic price with all three sources in the boxes qualify; stove
    // copies do not count here.
    if (r.Need > r.Have && r.Price > game::kBasicCardPrice && AllStored(r)) return r.Id;
  }
  return std::nullopt;
}

void PlanningRun(const GameTables& tables, const std::function<bool(const PlanStep&)>& carryOut) {
  auto walk = [&](const Table<TCardProgress>& list) {
    const PlanStep step = WalkList(list);
    return step.kind != PlanStep::Kind::kNone && carryOut(step);
  };
  auto scan = [&](const Table<TCardProgress>& list) {
    const auto card = RefineScan(list);
    return card && carryOut({PlanStep::Kind::kRefine, *card});
  };
  // The second list is walked only when the first is empty, but it is scanned whenever nothing
  // earlier was carried out.
  if (walk(tables.Card_1)) return;
  if (scan(tables.Card_1)) return;
  if (tables.Card_1.Empty()) walk(tables.Card_2);
  scan(tables.Card_2);
}

int FreeOwnStoves(const GameTables& tables, const EngineValues& values, std::int64_t now,
                  bool guestOnlyWhileRefining) {
  int free = 0;
  // Own stoves are 0 through LastOwnStove inclusive; any of them with card 0 counts as free.
  for (std::int32_t p = 0; p <= values.LastOwnStove; ++p) {
    if (tables.stovebox.Has(p) &&
        tables.stovebox.At(static_cast<std::size_t>(p)).record.CardId == 0)
      ++free;
  }
  if (tables.stovebox.Has(game::kGuestStoveSlot)) {
    const TStoveSlot& guest = tables.stovebox.At(game::kGuestStoveSlot).record;
    // A guest card takes one free stove away. Example: 2 free with a guest still refining gives 1;
    // the count can fall to -1.
    if (guest.CardId > 0 && (!guestOnlyWhileRefining || now < guest.Finish())) --free;
  }
  return free;
}

std::optional<std::vector<BoxSlotRef>> ChooseSourceSlots(const TCombInfo& recipe,
                                                         const GameTables& tables) {
  std::vector<BoxSlotRef> chosen;
  // Each source is looked for in the safe box before the exchange box, in the order From1, From2,
  // From3.
  for (const std::int32_t source : {recipe.From1, recipe.From2, recipe.From3}) {
    auto choose = [&](const Table<TBoxSlot>& box, bool safe) {
      for (const auto& row : box) {
        if (row.record.CardId != source) continue;
        const BoxSlotRef slot{safe, row.record.Slot, source};
        // A doubled source takes a second copy from another slot: the game wants two cards.
        if (std::find(chosen.begin(), chosen.end(), slot) != chosen.end()) continue;
        chosen.push_back(slot);
        return true;
      }
      return false;
    };
    // A source found in neither box fails the whole choice, even when the others were found.
    if (!choose(tables.storebox, true) && !choose(tables.changebox, false)) return std::nullopt;
  }
  return chosen;
}

namespace {

std::optional<StoveOrder> StoveOrderFor(const GameTables& tables, std::int32_t cardId) {
  const auto* card = tables.card.Find(cardId);
  const auto* recipe = tables.Comb.Find(cardId);
  if (card == nullptr || recipe == nullptr) return std::nullopt;
  auto sources = ChooseSourceSlots(*recipe, tables);
  if (!sources) return std::nullopt;
  // The stove order carries the card's theme from the catalogue together with the chosen slots.
  return StoveOrder{card->ThemeId, std::move(*sources)};
}

}  // namespace

std::optional<StoveOrder> PrepareRefine(const GameTables& tables, const EngineValues& values,
                                        std::int64_t now, std::int32_t cardId) {
  // A count below zero (every own stove busy as well) ends the step just as zero does.
  if (FreeOwnStoves(tables, values, now, true) <= 0) return std::nullopt;
  return StoveOrderFor(tables, cardId);
}

bool StoveDone(const TStoveSlot& stove, std::int64_t now) {
  // Strictly after the finish time; at the finish second itself the card is not done.
  return stove.CardId > 0 && now > stove.Finish();
}

bool GuestDueForPin(const TStoveSlot& guest, std::int64_t now) {
  // A guest card is due 300 s after it finished, strictly after.
  return guest.CardId > 0 && now > guest.Finish() + 300;
}

int EmptySlots(const Table<TBoxSlot>& box) {
  int empty = 0;
  for (const auto& row : box) empty += row.record.CardId == 0 ? 1 : 0;
  return empty;
}

std::vector<std::int32_t> CardsToStore(const Table<TBoxSlot>& exchangeBox, int room,
                                       const TCardSet& sets) {
  std::vector<std::int32_t> ticks;
  std::vector<bool> ticked(exchangeBox.Size(), false);
  for (std::size_t i = 0; i < exchangeBox.Size(); ++i) {
    const TBoxSlot& slot = exchangeBox.At(i).record;
    // Every occupied card of either chosen theme is ticked, even past `room`.
    if (slot.CardId > 0 && (slot.ThemeId == sets.firstTheme || slot.ThemeId == sets.secondTheme)) {
      ticks.push_back(slot.Slot);
      ticked[i] = true;
    }
  }
  int count = static_cast<int>(ticks.size());
  for (std::size_t i = 0; i < exchangeBox.Size(); ++i) {
    // Other cards fill the count up to room. Example: room 3 and one set card ticks two more; a
    // row already ticked by the player is left out and takes no place.
    if (count >= room) break;
    const auto& row = exchangeBox.At(i);
    // A card the player ticked already goes along without taking a place of its own.
    if (row.record.CardId > 0 && !row.checked && !ticked[i]) {
      ticks.push_back(row.record.Slot);
      ++count;
    }
  }
  return ticks;
}

int RandomChances(const PlayerValues& player) {
  // An unknown count is 0, so no draws follow and no unforced sale is allowed.
  return player.UserRandChance.value_or(0);
}

std::optional<std::int32_t> FirstEmptySlot(const Table<TBoxSlot>& box) {
  for (const auto& row : box) {
    if (row.record.CardId == 0) return row.record.Slot;
  }
  return std::nullopt;
}

std::optional<std::int32_t> ChooseSale(const GameTables& tables, const EngineValues& values,
                                       const TCardSet& sets, int hour, std::int64_t now,
                                       bool force) {
  const auto choice = ChooseSaleWithReason(tables, values, sets, hour, now, force);
  if (!choice) return std::nullopt;
  return choice->slot;
}

std::optional<SaleChoice> ChooseSaleWithReason(const GameTables& tables, const EngineValues& values,
                                               const TCardSet& sets, int hour, std::int64_t now,
                                               bool force) {
  // A sale is considered only with both boxes full, no free own stove and, when it applies, no
  // free friend stove.
  if (EmptySlots(tables.storebox) > 0 || EmptySlots(tables.changebox) > 0) return std::nullopt;
  if (FreeOwnStoves(tables, values, now, false) > 0) return std::nullopt;
  // While friends' stoves can be used, an empty one takes a card before anything is sold.
  if (sets.useFriendStoves && hour >= game::kFriendStovesFromHour &&
      hour < game::kFriendStovesUntilHour && FriendStoveFree(tables, values.RedVip))
    return std::nullopt;
  // An unforced sale also needs at least 12 draw chances.
  if (!force && RandomChances(tables.player) < 12) return std::nullopt;

  const auto t0 = sets.firstTheme;
  const auto t1 = sets.secondTheme;
  // The rules are tried in order, each over the whole exchange box before the next; the safe box
  // is never sold from.
  const std::pair<SaleReason, std::function<bool(const TBoxSlot&)>> rules[] = {
      {SaleReason::kOutsideTheSets,
       [&](const TBoxSlot& s) {
         return s.ThemeId != t0 && s.ThemeId != t1 && s.Price < game::kTopRankPrice;
       }},
      {SaleReason::kSecondSetBelowTop,
       [&](const TBoxSlot& s) { return s.ThemeId != t0 && s.Price < game::kTopRankPrice; }},
      {SaleReason::kOutsideTheFirstSet, [&](const TBoxSlot& s) { return s.ThemeId != t0; }},
      {SaleReason::kSpareOfTheFirstSet,
       [&](const TBoxSlot& s) {
         const auto* row = tables.Card_1.Find(s.CardId);
         // A first-set card is spare only when its progress row shows more than one stored copy.
         return s.ThemeId == t0 && row != nullptr && row->record.Stored > 1;
       }},
  };
  for (const auto& [reason, rule] : rules) {
    for (const auto& row : tables.changebox) {
      if (rule(row.record)) return SaleChoice{row.record.Slot, reason};
    }
  }
  return std::nullopt;
}

bool MissingBasic(const Table<TCardProgress>& list) {
  for (const auto& row : list) {
    if (row.record.Price == game::kBasicCardPrice && row.record.Have < row.record.Need) return true;
  }
  return false;
}

MarketNeed MarketReadNeeded(const GameTables& tables, const TCardSet& sets) {
  const bool set1 = MissingBasic(tables.Card_1);
  // Set 2 is looked at only when set 1 misses no basic card.
  const bool set2 = !set1 && MissingBasic(tables.Card_2);
  if (!set1 && !set2) return MarketNeed::kNotNeeded;
  // Example: set 1 missing protects only the first theme; for set 2, two-set mode protects both
  // themes, otherwise the second theme alone.
  auto isProtected = [&](std::int32_t theme) {
    if (set1) return theme == sets.firstTheme;
    if (sets.twoSets) return theme == sets.firstTheme || theme == sets.secondTheme;
    return theme == sets.secondTheme;
  };
  for (const Table<TBoxSlot>* box : {&tables.storebox, &tables.changebox}) {
    for (const auto& row : *box) {
      if (row.record.CardId > 0 && row.record.Price == game::kBasicCardPrice &&
          !isProtected(row.record.ThemeId))
        return MarketNeed::kRead;
    }
  }
  return MarketNeed::kNothingToSwap;
}

std::vector<PlannedExchange> PlanExchanges(const GameTables& tables, const TCardSet& sets,
                                           const TCardNum& numbers) {
  const bool set1 = MissingBasic(tables.Card_1);
  // Set 2 is chosen whenever set 1 misses no basic card, even when set 2 misses none either; the
  // loop then finds nothing wanted.
  const Table<TCardProgress>& list = set1 ? tables.Card_1 : tables.Card_2;
  const std::int32_t theme = set1 ? sets.firstTheme : sets.secondTheme;

  std::vector<std::int32_t> wanted;
  for (const auto& offer : tables.ShopCard1) {
    if (offer.record.ThemeId != theme) continue;
    const auto* row = list.Find(offer.record.CardId);
    // Wanted offers are cards of that theme still short of their need and stored fewer times than
    // maxStoredCopies.
    if (row && row->record.Have < row->record.Need && row->record.Stored < numbers.maxStoredCopies)
      wanted.push_back(offer.record.CardId);
  }
  if (wanted.empty()) return {};

  std::vector<BoxSlotRef> spare;
  for (const Table<TBoxSlot>* box : {&tables.changebox, &tables.storebox}) {
    const bool safe = box == &tables.storebox;
    for (const auto& row : *box) {
      const TBoxSlot& slot = row.record;
      // The first theme is always kept; the second is kept only while set 2 is the one being
      // worked on.
      const bool guarded =
          slot.ThemeId == sets.firstTheme || (!set1 && slot.ThemeId == sets.secondTheme);
      if (slot.CardId > 0 && slot.Price == game::kBasicCardPrice && !guarded)
        spare.push_back({safe, slot.Slot, slot.CardId});
    }
  }
  // A rounded-up share per target. Example: 5 spare and 2 wanted give 3, then capped at
  // exchangeBatchMax; wanted is not empty here.
  std::int32_t batch =
      static_cast<std::int32_t>((spare.size() + wanted.size() - 1) / wanted.size());
  if (numbers.exchangeBatchMax < batch) batch = numbers.exchangeBatchMax;

  std::vector<PlannedExchange> plans;
  for (const std::int32_t target : wanted) {
    const auto* row = list.Find(target);
    // The count is also capped by the target's shortfall and the spares left, so a later target
    // can get an empty source list.
    std::int64_t n = std::min<std::int64_t>(batch, row->record.Need - row->record.Have);
    n = std::min<std::int64_t>(n, static_cast<std::int64_t>(spare.size()));
    PlannedExchange plan{target, {}};
    // From the end: the safe box's highest slots are given first.
    for (std::int64_t i = 0; i < n; ++i) {
      plan.sources.push_back(spare.back());
      spare.pop_back();
    }
    plans.push_back(std::move(plan));
  }
  return plans;
}

bool FriendStoveFree(const GameTables& tables, bool redVip) {
  // Slot 6 always counts and slot 7 only for a red VIP player.
  for (int p : {6, 7}) {
    if (p == 7 && !redVip) break;
    if (tables.stovebox.Has(p) &&
        tables.stovebox.At(static_cast<std::size_t>(p)).record.CardId == 0)
      return true;
  }
  return false;
}

bool StealCheckDue(const GameTables& tables, bool redVip, int hour) {
  return hour >= game::kFriendStovesFromHour && hour < game::kFriendStovesUntilHour &&
         FriendStoveFree(tables, redVip);
}

std::size_t FriendStoveForSteal(const GameTables& tables, bool redVip) {
  for (std::size_t p : {6u, 7u}) {
    if (p == 7 && !redVip) break;
    if (tables.stovebox.Has(static_cast<long long>(p)) && tables.stovebox.At(p).record.CardId == 0)
      return p;
  }
  // Slot 6 is the answer when no slot is free.
  return 6;
}

StealPlan ChooseSteal(const Table<TCardProgress>& list) {
  for (const auto& row : list) {
    const TCardProgress& r = row.record;
    // A top-rank card with all three sources stored is stolen first and ends the check.
    if (r.Price == game::kTopRankPrice && r.Have < r.Need && r.From1Stored > 0 &&
        r.From2Stored > 0 && r.From3Stored > 0) {
      return {r.Id, {}, true};
    }
  }
  for (const auto& row : list) {
    const TCardProgress& r = row.record;
    if (r.Price != game::kTopRankPrice) continue;
    // Only the first top-rank row decides the second pass; when it is finished, nothing is stolen
    // from this list.
    if (r.Have >= r.Need) return {};
    // Every missing source is bought, even when a purchase fails; the steal then finds out.
    StealPlan plan{r.Id, {}, false};
    const std::pair<std::int32_t, std::int32_t> sources[] = {
        {r.From1, r.From1Stored}, {r.From2, r.From2Stored}, {r.From3, r.From3Stored}};
    for (const auto& [source, stored] : sources) {
      if (stored < 1) plan.buys.push_back(source);
    }
    return plan;
  }
  return {};
}

std::string ChooseStealFriend(const GameTables& tables, const TCardSet& sets, bool redVip) {
  if (!redVip) return sets.firstFriend;
  // A red VIP player switches to the second friend once the first friend's uin sits in either
  // friend stove.
  const bool usedFirst =
      (tables.stovebox.Has(game::kFriendStoveSlot) &&
       tables.stovebox.At(game::kFriendStoveSlot).record.OpUin == sets.firstFriend) ||
      (tables.stovebox.Has(game::kSecondFriendSlot) &&
       tables.stovebox.At(game::kSecondFriendSlot).record.OpUin == sets.firstFriend);
  return usedFirst ? sets.secondFriend : sets.firstFriend;
}

std::optional<StealOrder> PrepareSteal(const GameTables& tables, const TCardSet& sets, bool redVip,
                                       std::int32_t cardId) {
  auto order = StoveOrderFor(tables, cardId);
  if (!order) return std::nullopt;
  return StealOrder{ChooseStealFriend(tables, sets, redVip), std::move(*order)};
}

bool IsNewDay(const std::optional<BeijingTime>& lastReward, BeijingTime now) {
  // With no recorded reward there is no new day.
  if (!lastReward) return false;
  // The calendar days as the label writes them, on the Beijing clock.
  return !SameBeijingDay(*lastReward, now);
}

int DrawsFor(int chances, const TCardNum& numbers, int hour) {
  if (chances <= 0) return 0;
  // Policy 1 example: min 10, max 14 and 15 chances give 6 draws, while 13 chances give none.
  // Under policy 2 a window from 22 to 6 wraps midnight, so hour 23 is inside, and 14 chances draw
  // at any hour.
  switch (numbers.drawPolicy) {
    case 0:
      return 1;
    case 1:
      if (chances >= numbers.drawChancesMax && chances >= numbers.drawChancesMin)
        return chances - numbers.drawChancesMin + 1;
      return 0;
    case 2: {
      const bool inside = numbers.drawHourFrom <= numbers.drawHourTo
                              ? (numbers.drawHourFrom <= hour && hour < numbers.drawHourTo)
                              : (hour >= numbers.drawHourFrom || hour < numbers.drawHourTo);
      return (inside || chances >= 14) ? 1 : 0;
    }
    default:
      return 0;
  }
}

namespace {
constexpr std::int64_t kChanceGrowthStep = 1800;
}  // namespace

std::optional<ChanceGrowth> GrowChances(const PlayerValues& player, const EngineValues& values,
                                        std::int64_t now) {
  constexpr int kMaxChances = 16;
  // Grows one chance per call once PhaseTime has passed, capped at 16. The next phase is one step
  // after the old phase, not after now.
  if (values.PhaseTime >= now) return std::nullopt;
  return ChanceGrowth{std::min(RandomChances(player) + 1, kMaxChances),
                      values.PhaseTime + kChanceGrowthStep};
}

std::int64_t PhaseAfterRead(std::int64_t registration, std::int64_t now) {
  // Example: registration 4000 and now 10000 give 9000 + 400 = 9400.
  return (now / kChanceGrowthStep) * kChanceGrowthStep + registration % kChanceGrowthStep;
}

bool SetComplete(const Table<TCardProgress>& list) {
  return CountHeld(list).Complete();
}

std::int32_t GiftFor(const TCardSet& sets, std::int32_t theme) {
  // Any theme that is not the first gets the second gift.
  return theme == sets.firstTheme ? sets.firstGift : sets.secondGift;
}

std::vector<StorageMove> PairTickedMoves(const GameTables& tables, bool fromSafe) {
  const Table<TBoxSlot>& from = fromSafe ? tables.storebox : tables.changebox;
  const Table<TBoxSlot>& to = fromSafe ? tables.changebox : tables.storebox;
  std::vector<std::int32_t> sources, destinations;
  for (const auto& row : from) {
    if (row.checked && row.record.CardId > 0) sources.push_back(row.record.Slot);
  }
  for (const auto& row : to) {
    if (row.record.CardId == 0) destinations.push_back(row.record.Slot);
  }
  std::vector<StorageMove> moves;
  // Pairs are formed in slot-list order; extra ticks or empty slots go unused. Example: 3 ticked
  // and 2 empty give 2 moves.
  for (std::size_t i = 0; i < std::min(sources.size(), destinations.size()); ++i) {
    // StorageMove always holds the exchange slot first and the safe slot second, whichever way the
    // card goes.
    moves.push_back(fromSafe ? StorageMove{destinations[i], sources[i]}
                             : StorageMove{sources[i], destinations[i]});
  }
  return moves;
}

}  // namespace vandri
