// Publishing a snapshot after a step: its cost must not grow with the catalogue, which every
// snapshot of one read shares.
#include <benchmark/benchmark.h>

#include <chrono>

#include "BenchData.h"
#include "core/data/GameReaders.h"
#include "core/engine/EngineSnapshot.h"

namespace {

// The engine's tables with a catalogue of `cards` cards and the practice world's boxes.
vandri::GameTables Tables(int cards) {
  vandri::GameTables tables;
  vandri::ReadCardCatalogue(vandri::bench::CatalogueXml(cards), tables);
  for (int slot = 0; slot < 10; ++slot) {
    tables.changebox.Append(vandri::TBoxSlot{slot, 0, 0, 100001 + slot});
    tables.storebox.Append(vandri::TBoxSlot{slot});
  }
  for (int p = 0; p < 8; ++p) tables.stovebox.Append(vandri::TStoveSlot{});
  return tables;
}

// One step's change and the snapshot after it.
double PublishOnce(vandri::SnapshotBuilder& builder, vandri::GameTables& tables,
                   const vandri::EngineValues& values) {
  const auto start = std::chrono::steady_clock::now();
  tables.changebox.At(0).record.CardId ^= 1;
  auto snapshot = builder.Build(tables, values, 1, 2);
  benchmark::DoNotOptimize(snapshot.get());
  snapshot.reset();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_PublishSnapshot(benchmark::State& state) {
  vandri::GameTables tables = Tables(static_cast<int>(state.range(0)));
  vandri::SnapshotBuilder builder;
  const vandri::EngineValues values;
  builder.Build(tables, values, 1, 2);  // the read's one copy of the catalogue
  for (auto _ : state) PublishOnce(builder, tables, values);
}
BENCHMARK(BM_PublishSnapshot)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Both sizes in one run, interleaved; "ratio" is the time at 100 000 cards over 1 000.
void BM_PublishSnapshotRatio(benchmark::State& state) {
  vandri::GameTables small = Tables(1000);
  vandri::GameTables large = Tables(100000);
  vandri::SnapshotBuilder smallBuilder, largeBuilder;
  const vandri::EngineValues values;
  smallBuilder.Build(small, values, 1, 2);
  largeBuilder.Build(large, values, 1, 2);
  double smallSeconds = 0, largeSeconds = 0;
  for (auto _ : state) {
    smallSeconds += PublishOnce(smallBuilder, small, values);
    largeSeconds += PublishOnce(largeBuilder, large, values);
  }
  state.counters["ratio"] = smallSeconds > 0 ? largeSeconds / smallSeconds : 0;
}
BENCHMARK(BM_PublishSnapshotRatio)->Unit(benchmark::kMicrosecond);

// The snapshot after a read of the catalogue, which takes the new catalogue for the fronts:
// shared with the engine, it costs the same at both sizes. "ratio" as above.
void BM_PublishAfterReadRatio(benchmark::State& state) {
  vandri::GameTables small = Tables(1000);
  vandri::GameTables large = Tables(100000);
  vandri::SnapshotBuilder smallBuilder, largeBuilder;
  const vandri::EngineValues values;
  double smallSeconds = 0, largeSeconds = 0;
  for (auto _ : state) {
    smallBuilder.CatalogueChanged();
    smallSeconds += PublishOnce(smallBuilder, small, values);
    largeBuilder.CatalogueChanged();
    largeSeconds += PublishOnce(largeBuilder, large, values);
  }
  state.counters["ratio"] = smallSeconds > 0 ? largeSeconds / smallSeconds : 0;
}
BENCHMARK(BM_PublishAfterReadRatio)->Unit(benchmark::kMicrosecond);

}  // namespace
