// Reading the card catalogue: time per card for 1 000 to 100 000 cards, against a bare pugixml
// parse of the same bytes, and lookups by id as the table grows.
#include <benchmark/benchmark.h>

#include <chrono>
#include <pugixml.hpp>
#include <string>

#include "BenchData.h"
#include "core/data/GameReaders.h"

namespace {

using vandri::bench::CatalogueXml;

void BM_BareParse(benchmark::State& state) {
  const std::string xml = CatalogueXml(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    pugi::xml_document doc;
    benchmark::DoNotOptimize(doc.load_buffer(xml.data(), xml.size()));
  }
  state.counters["per_card"] = benchmark::Counter(
      static_cast<double>(state.range(0)),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BareParse)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Parse and fill the tables; "ratio" is the whole load over the parse alone.
void BM_LoadCatalogue(benchmark::State& state) {
  const std::string xml = CatalogueXml(static_cast<int>(state.range(0)));
  double parseSeconds = 0;
  double totalSeconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    pugi::xml_document doc;
    doc.load_buffer(xml.data(), xml.size());
    const auto parsed = std::chrono::steady_clock::now();
    vandri::GameTables tables;
    vandri::FillCardCatalogue(doc, tables);
    benchmark::DoNotOptimize(tables.card.Size());
    const auto done = std::chrono::steady_clock::now();
    parseSeconds += std::chrono::duration<double>(parsed - start).count();
    totalSeconds += std::chrono::duration<double>(done - start).count();
  }
  state.counters["per_card"] = benchmark::Counter(
      static_cast<double>(state.range(0)),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["ratio"] = parseSeconds > 0 ? totalSeconds / parseSeconds : 0;
}
BENCHMARK(BM_LoadCatalogue)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_LookupById(benchmark::State& state) {
  const int cards = static_cast<int>(state.range(0));
  pugi::xml_document doc;
  const std::string xml = CatalogueXml(cards);
  doc.load_buffer(xml.data(), xml.size());
  vandri::GameTables tables;
  vandri::FillCardCatalogue(doc, tables);
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(tables.card.FindId(100000 + (i * 7919) % cards));
    ++i;
  }
}
BENCHMARK(BM_LookupById)->Arg(1000)->Arg(10000)->Arg(100000);

}  // namespace
