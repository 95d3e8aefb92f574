/*
 * Checks that SnapshotBuilder reuses unchanged tables between successive snapshots, gives a
 * changed box table a new copy and generation, and keeps the card catalogue until CatalogueChanged
 * is called. Three snapshots are built in turn from one set of tables and values, and their
 * pointers, generations and contents are compared.
 */
#include <gtest/gtest.h>

#include "core/engine/EngineSnapshot.h"

namespace vandri {
namespace {

GameTables Tables() {
  GameTables tables;
  tables.card.Add(TCardInfo{1101, "春", 11, 10});
  for (int slot = 0; slot < 3; ++slot) {
    tables.changebox.Append(TBoxSlot{slot});
    tables.storebox.Append(TBoxSlot{slot});
  }
  return tables;
}

TEST(SnapshotBuilder, TablesAreSharedUntilTheyChangeAndTheCatalogueUntilItIsReadAgain) {
  GameTables tables = Tables();
  SnapshotBuilder builder;
  EngineValues values;
  values.Interval = 300;
  const auto first = builder.Build(tables, values, 11, 12);
  EXPECT_EQ(first->catalogue->card.Size(), 1u);
  EXPECT_EQ(first->values.Interval, 300);
  EXPECT_EQ(first->firstTheme, 11);
  EXPECT_EQ(first->secondTheme, 12);

  // This is the only box edit before the second build, so changebox alone should be copied.
  tables.changebox.At(1).checked = true;
  tables.card.Add(TCardInfo{1102, "夏", 11, 10});  // not a read: the fronts keep theirs
  const auto second = builder.Build(tables, values, 11, 12);
  EXPECT_EQ(second->catalogue, first->catalogue);
  EXPECT_EQ(second->catalogueGeneration, first->catalogueGeneration);
  EXPECT_EQ(second->storebox, first->storebox);
  EXPECT_NE(second->changebox, first->changebox);
  EXPECT_NE(second->changebox->Generation(), first->changebox->Generation());
  EXPECT_TRUE(second->changebox->At(1).checked);
  EXPECT_FALSE(first->changebox->At(1).checked);  // a published snapshot never changes

  // Marks the catalogue as read again: the third build picks up the card added before it, while
  // the unchanged changebox stays shared.
  builder.CatalogueChanged();
  const auto third = builder.Build(tables, values, 11, 12);
  EXPECT_NE(third->catalogue, second->catalogue);
  EXPECT_GT(third->catalogueGeneration, second->catalogueGeneration);
  EXPECT_EQ(third->catalogue->card.Size(), 2u);
  EXPECT_EQ(third->changebox, second->changebox);
}

}  // namespace
}  // namespace vandri
