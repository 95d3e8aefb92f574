// One planning decision (build, count, walk; no network) for a 20-card theme, in catalogues of
// 1 000 and 100 000 cards: the per-theme index keeps it from growing with the catalogue. The
// window plans the next cycle from its snapshot once a second, so that must not grow either.
#include <benchmark/benchmark.h>

#include <chrono>

#include "core/data/CardViews.h"
#include "core/engine/CyclePlan.h"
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

// The engine's snapshot of such tables and the settings a window holds: another set than the
// engine's, so that the plan builds its lists anew as well.
struct ShownTables {
  explicit ShownTables(int cards) {
    vandri::GameTables tables = Catalogue(cards);
    vandri::TCardSet engineSets;
    engineSets.firstTheme = engineSets.secondTheme = 1;
    for (const int set : {1, 2}) {
      vandri::BuildProgress(tables, set, engineSets);
      vandri::CountProgress(tables, set, engineSets);
    }
    snapshot = vandri::SnapshotBuilder().Build(tables, vandri::EngineValues{}, engineSets);
    sets = vandri::NewCardSet();
    sets.firstTheme = sets.secondTheme = 2;
  }
  double PlanOnce() const {
    const auto start = std::chrono::steady_clock::now();
    const vandri::CyclePlan plan =
        vandri::PlanFromSnapshot(*snapshot, sets, vandri::NewCardNum(), vandri::BeijingTime{});
    benchmark::DoNotOptimize(plan.actions.data());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  std::shared_ptr<const vandri::EngineSnapshot> snapshot;
  vandri::TCardSet sets;
};

void BM_PlanFromSnapshot(benchmark::State& state) {
  const ShownTables shown(static_cast<int>(state.range(0)));
  for (auto _ : state) shown.PlanOnce();
}
BENCHMARK(BM_PlanFromSnapshot)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Both sizes in one run, interleaved; "ratio" is the time at 100 000 cards over 1 000.
void BM_PlanFromSnapshotRatio(benchmark::State& state) {
  const ShownTables small(1000), large(100000);
  double smallSeconds = 0, largeSeconds = 0;
  for (auto _ : state) {
    smallSeconds += small.PlanOnce();
    largeSeconds += large.PlanOnce();
  }
  state.counters["ratio"] = smallSeconds > 0 ? largeSeconds / smallSeconds : 0;
}
BENCHMARK(BM_PlanFromSnapshotRatio)->Unit(benchmark::kMicrosecond);

}  // namespace
