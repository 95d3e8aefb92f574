#pragma once

#include <cstdint>
#include <memory>

#include "core/data/GameTables.h"
#include "core/session/BeijingTime.h"
#include "core/settings/SettingsRecords.h"

namespace vandri {

// The engine's own values beside its tables; the engine works on them and a snapshot carries
// them as they were.
struct EngineValues {
  bool RedVip = false;
  std::int32_t Interval = 0;
  std::int32_t LastOwnStove = 0;
  // Unix seconds, as wide as every other time: the growth point passes 2038 like any other.
  std::int64_t RegTime = 0;
  std::int64_t PhaseTime = 0;
  // A game request failed without a readable outcome, or the main page could not be read: the
  // tables are not to be trusted. No purchase, refine, sale or exchange goes out, and the next
  // cycle reads the main page first.
  bool tablesInDoubt = false;
  // When the pause after the last cycle ends and the next cycle begins; zero before the first
  // such pause. A front counts down to it.
  BeijingTime nextCycle;
  // Until when the market's offers as last read are on offer (the read's time plus the
  // seconds it gave); zero when there are none.
  BeijingTime marketUntil;
};

// What the fronts show of the engine after a step that changed it. Immutable once published.
// The catalogue is shared by every snapshot of one read, and each changing table is shared with
// the previous snapshot until it changes: a view compares a table's Generation() with the one it
// shows and redraws only what moved.
struct EngineSnapshot {
  template <class Record>
  using Shared = std::shared_ptr<const Table<Record>>;

  std::shared_ptr<const CatalogueTables> catalogue;
  std::uint64_t catalogueGeneration = 0;
  Shared<TFriend> User;
  Shared<TBoxSlot> changebox;
  Shared<TBoxSlot> storebox;
  Shared<TStoveSlot> stovebox;
  Shared<TMarketCard> ShopCard1;
  Shared<TMarketCard> ShopCard2;
  Shared<TCardProgress> Card_1;
  Shared<TCardProgress> Card_2;
  DropDown UserProps;
  PlayerValues player;
  EngineValues values;
  // The chosen sets when the snapshot was taken, for the rows' colours.
  std::int32_t firstTheme = 0;
  std::int32_t secondTheme = 0;
  // The card settings the engine had then: a front whose settings differ knows that the engine
  // will build its progress lists anew.
  TCardSet cardSet;
};

// Makes the engine's snapshots: copies a changing table only when its generation moved since
// the last snapshot, and the catalogue only when the engine says it was read again (and then it
// shares the engine's catalogue records instead of copying them).
class SnapshotBuilder {
 public:
  std::shared_ptr<const EngineSnapshot> Build(const GameTables& tables, const EngineValues& values,
                                              const TCardSet& sets);
  std::shared_ptr<const EngineSnapshot> Build(const GameTables& tables, const EngineValues& values,
                                              std::int32_t theme0, std::int32_t theme1);
  // The catalogue tables were read (again): the next snapshot carries a new copy.
  void CatalogueChanged() { catalogueStale_ = true; }

 private:
  template <class Record>
  struct Kept {
    EngineSnapshot::Shared<Record> table;
    std::uint64_t generation = 0;
  };
  template <class Record>
  static EngineSnapshot::Shared<Record> Share(const Table<Record>& table, Kept<Record>& kept);

  bool catalogueStale_ = true;
  std::shared_ptr<const CatalogueTables> catalogue_;
  std::uint64_t catalogueGeneration_ = 0;
  Kept<TFriend> User_;
  Kept<TBoxSlot> changebox_, storebox_;
  Kept<TStoveSlot> stovebox_;
  Kept<TMarketCard> ShopCard1_, ShopCard2_;
  Kept<TCardProgress> Card_1_, Card_2_;
};

}  // namespace vandri
