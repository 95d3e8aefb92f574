/*
 * Builds immutable EngineSnapshot objects from the live tables, reusing earlier copies where
 * nothing changed. Each Kept member holds the last shared copy of one table and the generation it
 * was copied at. An unchanged table is therefore shared between snapshots rather than copied
 * again. The catalogue copy is rebuilt only when it is marked stale or not yet made, and
 * catalogueGeneration_ rises with each rebuild, so readers can tell a new catalogue from one they
 * already have.
 */
#include "core/engine/EngineSnapshot.h"

namespace vandri {

template <class Record>
EngineSnapshot::Shared<Record> SnapshotBuilder::Share(const Table<Record>& table,
                                                      Kept<Record>& kept) {
  // A copy is made on first use or when the table's generation has moved. For example, kept at 4
  // with the table at 5 gives a new copy, while both at 5 return the kept one.
  if (!kept.table || kept.generation != table.Generation()) {
    kept.table = std::make_shared<const Table<Record>>(table);
    kept.generation = table.Generation();
  }
  return kept.table;
}

std::shared_ptr<const EngineSnapshot> SnapshotBuilder::Build(const GameTables& tables,
                                                             const EngineValues& values,
                                                             std::int32_t theme0,
                                                             std::int32_t theme1) {
  // Only the two theme ids are set; every other field of the card set keeps its default.
  TCardSet sets;
  sets.firstTheme = theme0;
  sets.secondTheme = theme1;
  return Build(tables, values, sets);
}

std::shared_ptr<const EngineSnapshot> SnapshotBuilder::Build(const GameTables& tables,
                                                             const EngineValues& values,
                                                             const TCardSet& sets) {
  // Clearing the stale mark after the rebuild means the next Build shares this catalogue until
  // something marks it stale again.
  if (catalogueStale_ || !catalogue_) {
    catalogue_ = std::make_shared<const CatalogueTables>(tables);
    ++catalogueGeneration_;
    catalogueStale_ = false;
  }
  auto snapshot = std::make_shared<EngineSnapshot>();
  snapshot->catalogue = catalogue_;
  snapshot->catalogueGeneration = catalogueGeneration_;
  snapshot->User = Share(tables.User, User_);
  snapshot->changebox = Share(tables.changebox, changebox_);
  snapshot->storebox = Share(tables.storebox, storebox_);
  snapshot->stovebox = Share(tables.stovebox, stovebox_);
  snapshot->ShopCard1 = Share(tables.ShopCard1, ShopCard1_);
  snapshot->ShopCard2 = Share(tables.ShopCard2, ShopCard2_);
  snapshot->Card_1 = Share(tables.Card_1, Card_1_);
  snapshot->Card_2 = Share(tables.Card_2, Card_2_);
  snapshot->UserProps = tables.UserProps;
  snapshot->player = tables.player;
  snapshot->values = values;
  snapshot->firstTheme = sets.firstTheme;
  snapshot->secondTheme = sets.secondTheme;
  // The themes are stored both as separate fields and inside the whole card set.
  snapshot->cardSet = sets;
  return snapshot;
}

}  // namespace vandri
