#pragma once

#include "core/data/GameTables.h"
#include "core/settings/SettingsRecords.h"

namespace vandri {

// The progress lists of the chosen sets: Card_1 for set 1 (card_theme_0), Card_2 for set 2.

// Rebuilds the rows of a set from the catalogue, sorted by price (highest first, ties in
// catalogue order), with Need passed from each card to its sources in one pass. A theme id of 0
// or less leaves the list as it is.
void BuildProgress(GameTables& tables, int set, const TCardSet& sets);
// Recounts Stored, Refining and Have from the boxes and the stoves, leaving rows and Need.
void CountProgress(GameTables& tables, int set, const TCardSet& sets);
// The sort's comparator: 1 when the first row's price is lower than the second's, else 0.
int ComparePriceDesc(const TCardProgress& first, const TCardProgress& second);

// How much of a set the boxes hold: the rows with a stored copy, out of all rows. The set is
// handed in once every row has one.
struct SetHeld {
  int held = 0;
  int needed = 0;
  bool Complete() const { return held == needed; }
};
SetHeld CountHeld(const Table<TCardProgress>& list);

Table<TCardProgress>& ProgressList(GameTables& tables, int set);

struct FamilyContext;

// The progress lists on the engine's tables, with the chosen sets as they are now.
class SetProgress {
 public:
  explicit SetProgress(FamilyContext& context) : ctx_(context) {}
  void Build(int set);
  void Count(int set);
  void CountBoth();
  // Both lists built and counted anew.
  void Rebuild();

 private:
  FamilyContext& ctx_;
};

}  // namespace vandri
