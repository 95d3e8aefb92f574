/*
 * Builds and counts the progress lists of the chosen sets. Building lists a theme's catalogue
 * cards by price with their recipe sources and passes Need down to those sources. Counting tallies
 * copies in storebox, changebox and the stoves, then passes Have from each card to its sources.
 * Counting only rewrites counts on rows already built, so Rebuild builds each list before counting
 * it.
 */
#include "core/engine/ProgressLists.h"

#include <algorithm>
#include <array>

#include "core/data/CardViews.h"
#include "core/engine/FamilyContext.h"
#include "core/session/GameFacts.h"

namespace vandri {
namespace {

std::array<std::int32_t, 3> Sources(const TCardProgress& row) {
  return {row.From1, row.From2, row.From3};
}

}  // namespace

Table<TCardProgress>& ProgressList(GameTables& tables, int set) {
  // Any set but 1 gives Card_2.
  return set == 1 ? tables.Card_1 : tables.Card_2;
}

SetHeld CountHeld(const Table<TCardProgress>& list) {
  SetHeld set;
  for (const auto& row : list) {
    ++set.needed;
    // Extra copies do not add: Stored values 2, 0, 1 give held 2 of needed 3.
    if (row.record.Stored >= 1) ++set.held;
  }
  return set;
}

int ComparePriceDesc(const TCardProgress& first, const TCardProgress& second) {
  return first.Price < second.Price ? 1 : 0;
}

void BuildProgress(GameTables& tables, int set, const TCardSet& sets) {
  const std::int32_t theme = set == 1 ? sets.firstTheme : sets.secondTheme;
  if (theme <= 0) return;
  Table<TCardProgress>& list = ProgressList(tables, set);
  list.Clear();
  for (const std::uint32_t position : tables.cardsByTheme.Of(theme)) {
    const TCardInfo& card = tables.card.At(position);
    TCardProgress row;
    row.Id = card.Id;
    row.Name = card.Name;
    row.Price = card.Price;
    if (const auto* recipe = tables.Comb.Find(card.Id)) {
      row.From1 = recipe->From1;
      row.From2 = recipe->From2;
      row.From3 = recipe->From3;
    }
    list.Add(row);
  }
  // ComparePriceDesc(b, a) is 1 when b is cheaper, so dearer rows come first: prices 50, 200, 50
  // become 200, 50, 50, the two 50s in catalogue order.
  list.StableSort(
      [](const auto& a, const auto& b) { return ComparePriceDesc(b.record, a.record) == 1; });
  // One pass in price order: a row's Need is final only when every card using it sorts before it.
  for (auto& row : list) {
    // A row whose From1 is 0 or less has no recipe and passes nothing on.
    if (row.record.From1 <= 0) continue;
    for (const std::int32_t source : Sources(row.record)) {
      // Sources outside the list are ignored; a source named twice receives the Need twice.
      if (auto* s = list.Find(source)) s->record.Need += row.record.Need;
    }
  }
}

void CountProgress(GameTables& tables, int set, const TCardSet& sets) {
  Table<TCardProgress>& list = ProgressList(tables, set);
  for (auto& row : list) {
    TCardProgress& r = row.record;
    r.Stored = r.From1Stored = r.From2Stored = r.From3Stored = 0;
    r.Refining = r.From1Refining = r.From2Refining = r.From3Refining = 0;
    r.Have = 0;
  }
  for (const Table<TBoxSlot>* box : {&tables.storebox, &tables.changebox}) {
    for (const auto& slot : *box) {
      if (slot.record.CardId <= 0) continue;
      if (auto* row = list.Find(slot.record.CardId)) ++row->record.Stored;
    }
  }
  for (const auto& stove : tables.stovebox) {
    if (stove.record.CardId <= 0) continue;
    if (auto* row = list.Find(stove.record.CardId)) ++row->record.Refining;
  }
  // With one set in both lists, the first copy of every refined card belongs to set 1.
  if (set == 2 && !sets.twoSets) {
    for (auto& row : list) {
      // Cards priced above kBasicCardPrice are refined ones; basic cards keep all their copies in
      // both lists.
      if (row.record.Price > game::kBasicCardPrice) --row.record.Stored;
    }
  }
  for (auto& row : list) {
    TCardProgress& r = row.record;
    const std::array<std::pair<std::int32_t*, std::int32_t*>, 3> counts{
        {{&r.From1Stored, &r.From1Refining},
         {&r.From2Stored, &r.From2Refining},
         {&r.From3Stored, &r.From3Refining}}};
    const auto sources = Sources(r);
    for (std::size_t i = 0; i < 3; ++i) {
      const auto* s = list.Find(sources[i]);
      if (s == nullptr) continue;
      // A recipe that names one card twice needs two copies: its second place counts only the
      // copies beyond the first, so that "every source stored" means enough of them.
      const std::int32_t earlier = static_cast<std::int32_t>(std::count(
          sources.begin(), sources.begin() + static_cast<std::ptrdiff_t>(i), sources[i]));
      // E.g. From1 and From2 both X, with X stored 1 and refining 1: place one gets stored 1 and
      // refining 1; place two gets stored 0 and refining 1.
      const std::int32_t stored = std::max(0, s->record.Stored - earlier);
      const std::int32_t held = std::max(0, s->record.Stored + s->record.Refining - earlier);
      *counts[i].first = stored;
      *counts[i].second = held - stored;
    }
    r.Have = r.Stored + r.Refining;
  }
  for (auto& row : list) {
    TCardProgress& r = row.record;
    // In set 1 a refined card counts no more copies than its Need; e.g. Need 1 with Have 2 passes
    // only 1 to each source.
    if (set == 1 && r.Have > r.Need && r.Price > game::kBasicCardPrice) r.Have = r.Need;
    for (const std::int32_t source : Sources(r)) {
      // A held card stands for its sources, and a source used by several cards gathers all their
      // Have.
      if (auto* s = list.Find(source)) s->record.Have += r.Have;
    }
  }
}

void SetProgress::Build(int set) {
  BuildProgress(ctx_.tables, set, ctx_.settings.CardSet());
}

void SetProgress::Count(int set) {
  CountProgress(ctx_.tables, set, ctx_.settings.CardSet());
}

void SetProgress::CountBoth() {
  // The settings are read once, so both counts use the same sets.
  const TCardSet sets = ctx_.settings.CardSet();
  CountProgress(ctx_.tables, 1, sets);
  CountProgress(ctx_.tables, 2, sets);
}

void SetProgress::Rebuild() {
  const TCardSet sets = ctx_.settings.CardSet();
  for (int set : {1, 2}) {
    BuildProgress(ctx_.tables, set, sets);
    CountProgress(ctx_.tables, set, sets);
  }
}

}  // namespace vandri
