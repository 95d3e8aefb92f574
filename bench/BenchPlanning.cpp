// One planning decision (build, count, walk; no network) for a 20-card theme, in catalogues of
// 1 000 and 100 000 cards: the per-theme index keeps it from growing with the catalogue.
#include <benchmark/benchmark.h>

#include "core/data/CardViews.h"
#include "core/engine/Decisions.h"
#include "core/engine/ProgressLists.h"

namespace {

vandri::GameTables Catalogue(int cards) {
  vandri::GameTables t;
  for (int i = 0; i < cards; ++i) {
    const std::int32_t theme = i / 20 + 1;
    const std::int32_t id = 100000 + i;
    const std::int32_t price = i % 20 < 12 ? 10 : (i % 20 < 18 ? 40 : 100);
    t.card.Add(vandri::TCardInfo{id, "卡片", theme, price});
    if (price > 10) {
      const std::int32_t base = 100000 + (i / 20) * 20;
      t.Comb.Add(vandri::TCombInfo{theme, id, base + i % 12, base + (i + 1) % 12,
                                   base + (i + 2) % 12, 3600});
    }
  }
  t.cardsByTheme.Build(t.card);
  for (int slot = 0; slot < 10; ++slot) {
    t.changebox.Append(vandri::TBoxSlot{slot, 0, 0, 100000 + slot});
    t.storebox.Append(vandri::TBoxSlot{slot});
  }
  for (int p = 0; p < 8; ++p) {
    vandri::TStoveSlot stove;
    stove.Slot = p;
    t.stovebox.Append(stove);
  }
  return t;
}

void BM_PlanningDecision(benchmark::State& state) {
  vandri::GameTables tables = Catalogue(static_cast<int>(state.range(0)));
  vandri::TCardSet sets;
  sets.firstTheme = 1;
  sets.secondTheme = 1;
  for (auto _ : state) {
    vandri::BuildProgress(tables, 1, sets);
    vandri::CountProgress(tables, 1, sets);
    vandri::BuildProgress(tables, 2, sets);
    vandri::CountProgress(tables, 2, sets);
    benchmark::DoNotOptimize(vandri::WalkList(tables.Card_1));
  }
}
BENCHMARK(BM_PlanningDecision)->Arg(1000)->Arg(100000);

}  // namespace
