// The decisions alone, on tables made by hand: no server, no engine thread.
#include <gtest/gtest.h>

#include "core/engine/Decisions.h"

namespace vandri::test {
namespace {

// Rebuilds a box from a list of card ids, one slot per entry, with the slot number equal to its
// index. A 0 entry is an empty slot and gets theme 0 and price 0; every other card gets the given
// theme and price.
void FillBox(Table<TBoxSlot>& box, const std::vector<std::int32_t>& cards, std::int32_t theme = 11,
             std::int32_t price = 10) {
  box.Clear();
  for (std::size_t i = 0; i < cards.size(); ++i) {
    TBoxSlot slot;
    slot.Slot = static_cast<std::int32_t>(i);
    slot.CardId = cards[i];
    slot.ThemeId = cards[i] == 0 ? 0 : theme;
    slot.Price = cards[i] == 0 ? 0 : price;
    box.Append(slot);
  }
}

// The BoxSlotRef flag is true for the safe box. In "safe first", 1101 lies in both boxes and is
// taken from safe slot 1, not exchange slot 0.
TEST(Decisions, SourceSlotsComeFromTheSafeBoxFirstAndADoubledSourceFromTwoSlots) {
  struct Case {
    const char* what;
    std::vector<std::int32_t> exchange, safe;
    TCombInfo recipe;
    // Empty when some source cannot be supplied, including a source wanted twice when only one
    // copy is held.
    std::optional<std::vector<BoxSlotRef>> chosen;
  };
  // In "a doubled source", 1203 is wanted twice: the first copy comes from safe slot 0 and the
  // second from exchange slot 1, so one slot never serves two sources. In these cases the picks
  // follow the recipe's order of sources.
  const Case cases[] = {
      {"safe first",
       {1101, 1102},
       {1103, 1101},
       {11, 1109, 1101, 1102, 1103, 0},
       std::vector<BoxSlotRef>{{true, 1, 1101}, {false, 1, 1102}, {true, 0, 1103}}},
      {"a doubled source",
       {1210, 1203},
       {1203},
       {12, 1213, 1210, 1203, 1203, 0},
       std::vector<BoxSlotRef>{{false, 0, 1210}, {true, 0, 1203}, {false, 1, 1203}}},
      {"one copy of a doubled source",
       {1210, 1203},
       {},
       {12, 1213, 1210, 1203, 1203, 0},
       std::nullopt},
      {"a source nowhere", {1101, 1102}, {}, {11, 1109, 1101, 1102, 1103, 0}, std::nullopt},
  };
  for (const auto& [what, exchange, safe, recipe, chosen] : cases) {
    SCOPED_TRACE(what);
    GameTables tables;
    FillBox(tables.changebox, exchange);
    FillBox(tables.storebox, safe);
    // The whole optional vector is compared, so order, box flag, slot and card must all match.
    EXPECT_EQ(ChooseSourceSlots(recipe, tables), chosen);
  }
}

TEST(Decisions, TheDrawingPoliciesCountTheDraws) {
  struct Case {
    // In order: policy type, chances minimum and maximum, drawing hours from and to, current
    // chances, hour, expected draws.
    int type, min, max, from, to, chances, hour, draws;
  };
  // Type 0 draws its one chance and nothing from zero. Type 1 with bounds 5 and 10 draws 8 from 12
  // chances and none from 9. Type 2 draws inside its hours, where 9 lies within 8 to 20 and 23
  // within 22 to 6, a span that wraps past midnight; outside them it draws with 14 chances but not
  // with 3. Type 3 draws nothing even at 16.
  const Case cases[] = {
      {0, 0, 0, 0, 0, 1, 3, 1},    {0, 0, 0, 0, 0, 0, 3, 0},   {1, 5, 10, 0, 0, 12, 3, 8},
      {1, 5, 10, 0, 0, 9, 3, 0},   {2, 0, 0, 8, 20, 3, 9, 1},  {2, 0, 0, 8, 20, 3, 21, 0},
      {2, 0, 0, 8, 20, 14, 21, 1}, {2, 0, 0, 22, 6, 3, 23, 1}, {2, 0, 0, 22, 6, 3, 12, 0},
      {3, 0, 0, 0, 0, 16, 12, 0},
  };
  for (const auto& [type, min, max, from, to, chances, hour, draws] : cases) {
    TCardNum numbers;
    numbers.drawPolicy = type;
    numbers.drawChancesMin = min;
    numbers.drawChancesMax = max;
    numbers.drawHourFrom = from;
    numbers.drawHourTo = to;
    EXPECT_EQ(DrawsFor(chances, numbers, hour), draws)
        << "type " << type << ", " << chances << " chances at " << hour;
  }
}

TEST(Decisions, TheChosenSetsGoToTheSafeBoxFirstThenOthersUntilItIsFull) {
  Table<TBoxSlot> exchange;
  FillBox(exchange, {1301, 1101, 1302, 1303, 1102});
  // Slots 1 and 4 take the first set's theme; the other filled slots keep theme 11, which belongs
  // to neither set.
  exchange.At(1).record.ThemeId = exchange.At(4).record.ThemeId = 20;
  exchange.At(2).checked = true;  // ticked already: it goes along without taking a place
  TCardSet sets;
  sets.firstTheme = 20;
  sets.secondTheme = 21;
  // With a limit of 3, the two first-set cards come first and slot 0 fills the last place. Slot 2
  // is left out because it is already ticked, and slot 3 finds no room.
  EXPECT_EQ(CardsToStore(exchange, 3, sets), (std::vector<std::int32_t>{1, 4, 0}));
  // A limit of 1 still returns both first-set cards, so here the limit cuts only the other cards.
  EXPECT_EQ(CardsToStore(exchange, 1, sets), (std::vector<std::int32_t>{1, 4}));
}

TEST(Decisions, TickedCardsPairWithTheOtherBoxsEmptySlotsInSlotOrder) {
  GameTables tables;
  FillBox(tables.changebox, {1101, 0, 1102, 1103});
  FillBox(tables.storebox, {0, 1201, 0});
  tables.changebox.At(0).checked = tables.changebox.At(2).checked = true;
  tables.changebox.At(3).checked = true;  // no third empty slot: it stays ticked
  tables.storebox.At(1).checked = true;
  // Into the safe box: ticked exchange slots 0 and 2 meet the safe box's empty slots 0 and 2 in
  // slot order. Slot 3 has nothing left to pair with.
  const auto into = PairTickedMoves(tables, false);
  ASSERT_EQ(into.size(), 2u);
  EXPECT_EQ(into[0].exchangeSlot, 0);
  EXPECT_EQ(into[0].safeSlot, 0);
  EXPECT_EQ(into[1].exchangeSlot, 2);
  EXPECT_EQ(into[1].safeSlot, 2);
  // Out of the safe box: ticked safe slot 1 meets the exchange box's only empty slot, 1.
  const auto out = PairTickedMoves(tables, true);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].exchangeSlot, 1);
  EXPECT_EQ(out[0].safeSlot, 1);
}

TEST(Decisions, ANewDayIsAnotherDateThanTheLastRewardAndNeverBeforeOne) {
  const BeijingTime now = BeijingFromCivil({2023, 11, 15, 0, 0, 0, 500});
  // No reward yet is not a new day, and neither is a reward earlier on the same date. A reward a
  // millisecond before midnight is a new day, as is one on the same month and day a year earlier.
  const std::pair<std::optional<BeijingTime>, bool> cases[] = {
      {std::nullopt, false},
      {BeijingFromCivil({2023, 11, 15, 0, 0, 0, 0}), false},
      {BeijingFromCivil({2023, 11, 14, 23, 59, 59, 999}), true},
      {BeijingFromCivil({2022, 11, 15, 12, 0, 0, 0}), true}};
  for (const auto& [last, fresh] : cases) EXPECT_EQ(IsNewDay(last, now), fresh);
}

// Both boxes full, the one own stove busy, late in the evening: the first rule a card of the
// exchange box meets chooses it, and says so.
TEST(Decisions, ASaleNamesTheRuleThatChoseItsCard) {
  struct Case {
    const char* what;
    std::int32_t theme, price, storedInSet1;
    std::optional<SaleReason> reason;
  };
  // The two second-set cases differ only in price, 20 or 40, and that alone changes which rule
  // names the sale.
  const Case cases[] = {
      {"of no chosen set", 13, 20, 0, SaleReason::kOutsideTheSets},
      {"of the second set, below the top rank", 12, 20, 0, SaleReason::kSecondSetBelowTop},
      {"of the second set, top rank", 12, 40, 0, SaleReason::kOutsideTheFirstSet},
      {"a spare of the first set", 11, 20, 2, SaleReason::kSpareOfTheFirstSet},
      {"the only one of the first set", 11, 20, 1, std::nullopt},
  };
  for (const auto& [what, theme, price, stored, reason] : cases) {
    SCOPED_TRACE(what);
    GameTables tables;
    FillBox(tables.changebox, {1150}, theme, price);
    FillBox(tables.storebox, {1101});
    TStoveSlot busy;
    busy.CardId = 1109;
    tables.stovebox.Append(busy);
    TCardProgress row;
    row.Id = 1150;
    // The Stored count separates a spare of the first set (2) from its only copy (1), which no
    // rule sells.
    row.Stored = stored;
    tables.Card_1.Add(row);
    TCardSet sets;
    sets.firstTheme = 11;
    sets.secondTheme = 12;
    const auto sale = ChooseSaleWithReason(tables, EngineValues{}, sets, 23, 0, true);
    EXPECT_EQ(sale.has_value(), reason.has_value());
    if (sale && reason) {
      EXPECT_EQ(sale->slot, 0);
      EXPECT_EQ(sale->reason, *reason);
    }
    // ChooseSale must pick the same slot as the reasoned form, or nothing when that form picks
    // nothing.
    EXPECT_EQ(ChooseSale(tables, EngineValues{}, sets, 23, 0, true),
              sale ? std::optional<std::int32_t>(sale->slot) : std::nullopt);
  }
}

TEST(Decisions, ChancesGrowByOneAPassedHalfHourUpToSixteen) {
  // The last half hour of 32-bit times, and one of 2099.
  constexpr std::int64_t k2038 = 2'147'483'000;
  constexpr std::int64_t k2099 = 4'102'444'700;
  const struct {
    std::int64_t phase;
    std::int64_t now;
    int chances;
    std::optional<int> grown;
  } cases[] = {{999, 1000, 3, 4},
               {999, 1000, 16, 16},
               {1000, 1000, 3, std::nullopt},
               {1001, 1000, 3, std::nullopt},
               {k2038 - 200, k2038, 3, 4},
               {k2099 - 1, k2099, 3, 4},
               {k2099 + 1, k2099, 3, std::nullopt}};
  // A growth comes only when the phase lies strictly before now: phase 999 at 1000 grows 3 to 4,
  // while a phase equal to or after now gives nothing. At 16 the count stays 16, but a growth
  // still returns.
  for (const auto& [phase, now, chances, grown] : cases) {
    PlayerValues player;
    player.UserRandChance = chances;
    EngineValues values;
    values.PhaseTime = phase;
    const auto growth = GrowChances(player, values, now);
    ASSERT_EQ(growth.has_value(), grown.has_value()) << phase;
    if (growth) {
      EXPECT_EQ(growth->chances, *grown);
      // The next phase counts from the old phase, not from now: 999 gives 2799, not 2800.
      EXPECT_EQ(growth->nextPhase, phase + 1800);
    }
  }
}

TEST(Decisions, AReadSetsTheGrowthPointByTheRegistrationsPlaceInItsHalfHour) {
  // The result keeps the registration's offset within its half hour and moves it into now's half
  // hour. Offset 1000 with now 9100, whose half hour starts at 9000, gives 10000, after now.
  // Offset 0 at 2147483000 gives 2147482800, that half hour's start, and offset 1799 at 4133980799
  // lands on now itself.
  const std::tuple<std::int64_t, std::int64_t, std::int64_t> cases[] = {
      {1000, 1800 * 5 + 100, 1800 * 5 + 1000},
      {1800 * 7, 2'147'483'000, 2'147'482'800},
      {1799, 4'133'980'799, 4'133'980'799},  // the last second a server may give
  };
  for (const auto& [registration, now, phase] : cases) {
    EXPECT_EQ(PhaseAfterRead(registration, now), phase) << now;
  }
}

}  // namespace
}  // namespace vandri::test
