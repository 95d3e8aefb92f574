#include <gtest/gtest.h>

#include "core/data/CardViews.h"
#include "core/engine/Decisions.h"
#include "core/engine/ProgressLists.h"

namespace vandri {
namespace {

// A set of two recipes: E, F, G, C, D (price 10), B (40, from E, F, G), A (100, from B, C, D),
// in this catalogue order, theme 1; B in the safe box, E and C in the exchange box.
struct Example {
  enum : std::int32_t { E = 101, F, G, C, D, B, A };
  GameTables tables;
  TCardSet sets = NewCardSet();

  Example() {
    const std::pair<std::int32_t, std::int32_t> cards[] = {{E, 10}, {F, 10}, {G, 10}, {C, 10},
                                                           {D, 10}, {B, 40}, {A, 100}};
    for (const auto& [id, price] : cards) {
      tables.card.Add(TCardInfo{id, "c" + std::to_string(id), 1, price});
    }
    tables.cardsByTheme.Build(tables.card);
    tables.Comb.Add(TCombInfo{1, B, E, F, G, 3600});
    tables.Comb.Add(TCombInfo{1, A, B, C, D, 7200});
    for (int slot = 0; slot < 4; ++slot) {
      tables.changebox.Append(TBoxSlot{slot});
      tables.storebox.Append(TBoxSlot{slot});
    }
    for (int p = 0; p < 8; ++p) {
      TStoveSlot stove;
      stove.Slot = p;
      tables.stovebox.Append(stove);
    }
    Hold(tables.storebox, 0, B);
    Hold(tables.changebox, 0, E);
    Hold(tables.changebox, 1, C);
    sets.firstTheme = 1;
    sets.secondTheme = 1;
  }
  void Hold(Table<TBoxSlot>& box, int slot, std::int32_t card) {
    box.At(static_cast<std::size_t>(slot)).record.CardId = card;
    RefreshBoxRow(box.At(static_cast<std::size_t>(slot)), tables);
  }
  void Plan(int set) {
    BuildProgress(tables, set, sets);
    CountProgress(tables, set, sets);
  }
  const TCardProgress& Row(int set, std::int32_t id) {
    return ProgressList(tables, set).Find(id)->record;
  }
};

TEST(Progress, NeedsAddUpAlongTheRecipesAndTheWalkBuysWhatIsMissing) {
  Example x;
  x.Plan(1);
  std::vector<std::int32_t> order;
  for (const auto& row : x.tables.Card_1) order.push_back(row.record.Id);
  // Highest price first; equal prices keep the catalogue's order.
  EXPECT_EQ(order, (std::vector<std::int32_t>{Example::A, Example::B, Example::E, Example::F,
                                              Example::G, Example::C, Example::D}));
  const std::tuple<std::int32_t, int, int, int> rows[] = {
      {Example::A, 1, 0, 0}, {Example::B, 2, 1, 1}, {Example::E, 3, 1, 2}, {Example::F, 3, 0, 1},
      {Example::G, 3, 0, 1}, {Example::C, 2, 1, 1}, {Example::D, 2, 0, 0}};
  for (const auto& [id, need, stored, have] : rows) {
    const TCardProgress& r = x.Row(1, id);
    EXPECT_EQ(std::tie(r.Need, r.Stored, r.Have), std::tie(need, stored, have)) << id;
  }
  std::vector<std::string> cells;
  for (int column = 0; column < 10; ++column) {
    cells.push_back(ProgressCellText(x.tables.Card_1.At(0).record, column));
  }
  EXPECT_EQ(cells,
            (std::vector<std::string>{"107", "c107", "0", "0", "106", "104", "105", "1", "0", ""}));

  EXPECT_EQ(WalkList(x.tables.Card_1), (PlanStep{PlanStep::Kind::kBuy, Example::D}));
  EXPECT_FALSE(RefineScan(x.tables.Card_1));
}

TEST(Progress, TheSecondListOfOneSetLeavesTheFirstCopyToSetOne) {
  Example x;
  x.sets.twoSets = false;
  x.Plan(1);
  x.Plan(2);
  EXPECT_EQ(x.Row(1, Example::B).Stored, 1);
  EXPECT_EQ(x.Row(2, Example::B).Stored, 0);   // price 40: one lower
  EXPECT_EQ(x.Row(2, Example::A).Stored, -1);  // none held: -1
  EXPECT_EQ(x.Row(2, Example::E).Stored, 1);   // basic cards are not lowered
}

TEST(Progress, SetOneCapsARefinedCardAtItsNeedSetTwoPassesAll) {
  Example x;
  x.Hold(x.tables.storebox, 1, Example::B);  // two B, B needed twice: cap 2
  x.Hold(x.tables.storebox, 2, Example::B);  // three B
  x.Plan(1);
  x.Plan(2);
  EXPECT_EQ(x.Row(1, Example::B).Have, 2);
  EXPECT_EQ(x.Row(1, Example::F).Have, 2);  // only the capped two passed on
  EXPECT_EQ(x.Row(2, Example::B).Have, 3);
  EXPECT_EQ(x.Row(2, Example::F).Have, 3);
}

TEST(Progress, ARecipeThatNamesACardTwiceNeedsTwoCopies) {
  Example x;
  x.tables.Comb.Edit(Example::B)->From3 = Example::F;  // B from E, F and F again
  x.Hold(x.tables.changebox, 2, Example::F);
  x.Plan(1);
  const TCardProgress& b = x.Row(1, Example::B);
  EXPECT_EQ(std::tie(b.From1Stored, b.From2Stored, b.From3Stored), std::make_tuple(1, 1, 0));
  EXPECT_EQ(x.Row(1, Example::F).Need, 1 + 2 * 2);  // its own and twice for each B
  EXPECT_FALSE(RefineScan(x.tables.Card_1));

  x.Hold(x.tables.changebox, 3, Example::F);
  x.Plan(1);
  EXPECT_EQ(x.Row(1, Example::B).From3Stored, 1);
  EXPECT_EQ(RefineScan(x.tables.Card_1), Example::B);
}

TEST(Progress, AThemeOfZeroLeavesTheListAsItWas) {
  Example x;
  x.Plan(1);
  x.sets.firstTheme = 0;
  BuildProgress(x.tables, 1, x.sets);
  EXPECT_EQ(x.tables.Card_1.Size(), 7u);
}

TEST(Planning, TheWalkAndTheScan) {
  Example x;
  x.Hold(x.tables.changebox, 2, Example::D);
  x.Hold(x.tables.changebox, 3, Example::F);
  x.Hold(x.tables.storebox, 1, Example::G);
  x.Hold(x.tables.storebox, 2, Example::E);
  x.Plan(1);
  // A is short with B, C and D stored: refine A.
  EXPECT_EQ(WalkList(x.tables.Card_1), (PlanStep{PlanStep::Kind::kRefine, Example::A}));
  EXPECT_EQ(RefineScan(x.tables.Card_1), Example::A);

  // Covered but a source held nowhere: the basic source is bought all the same.
  Example y;
  y.Hold(y.tables.storebox, 1, Example::A);
  y.Plan(1);
  EXPECT_EQ(WalkList(y.tables.Card_1), (PlanStep{PlanStep::Kind::kBuy, Example::D}));

  EXPECT_EQ(WalkList(Table<TCardProgress>{}), PlanStep{});
}

TEST(Planning, AWalkThatCannotFinishEndsWithoutAnAction) {
  // Two refined cards made from each other and nothing held: the walk would circle forever.
  Table<TCardProgress> loop;
  TCardProgress a;
  a.Id = 1;
  a.Price = 40;
  a.From1 = a.From2 = a.From3 = 2;
  TCardProgress b = a;
  b.Id = 2;
  b.From1 = b.From2 = b.From3 = 1;
  loop.Add(a);
  loop.Add(b);
  EXPECT_EQ(WalkList(loop), PlanStep{});

  // A source without a row in the list.
  Table<TCardProgress> orphan;
  TCardProgress c = a;
  c.From1 = 99;
  orphan.Add(c);
  EXPECT_EQ(WalkList(orphan), PlanStep{});
}

}  // namespace
}  // namespace vandri
