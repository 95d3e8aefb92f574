// Reading the card catalogue as the engine reads it, against a bare pugixml parse of the same
// bytes, at 1 000 to 100 000 cards; the read straight from the compressed body against decoding
// it whole first; what the tables keep per card; lookups by id.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "BenchData.h"
#include "BenchTools.h"
#include "BenchWorld.h"
#include "core/data/GameReaders.h"
#include "core/session/Compressor.h"
#include "core/session/GameRequest.h"
#include "support/Deflate.h"

namespace {

using vandri::bench::CatalogueXml;

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

using vandri::bench::Median;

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

// The engine's read, from the body to filled tables, and the tables freed again.
void BM_ReadCatalogue(benchmark::State& state) {
  const std::string xml = CatalogueXml(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    vandri::GameTables tables;
    vandri::ReadCardCatalogue(xml, tables);
    benchmark::DoNotOptimize(tables.card.Size());
  }
  state.counters["per_card"] = benchmark::Counter(
      static_cast<double>(state.range(0)),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadCatalogue)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The read and the bare parse of the same bytes, interleaved in one run, each with what it
// frees; "ratio" is the median read over the median parse. The catalogue is the practice
// server's, laid out as the game's, in each of its answer shapes (the second argument).
void BM_ReadCatalogueRatio(benchmark::State& state) {
  const auto shape = static_cast<sim::AnswerShape>(state.range(1));
  state.SetLabel(sim::ShapeName(shape));
  const std::string xml = vandri::bench::GrownCatalogueXml(static_cast<int>(state.range(0)),
                                                           vandri::bench::Growth::kGameLike, shape);
  std::vector<double> parse, read;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    {
      pugi::xml_document doc;
      benchmark::DoNotOptimize(doc.load_buffer(xml.data(), xml.size()));
    }
    parse.push_back(Seconds(start));
    start = std::chrono::steady_clock::now();
    {
      vandri::GameTables tables;
      vandri::ReadCardCatalogue(xml, tables);
      benchmark::DoNotOptimize(tables.card.Size());
    }
    read.push_back(Seconds(start));
  }
  const double bare = Median(parse);
  state.counters["ratio"] = bare > 0 ? Median(read) / bare : 0;
  state.counters["parse_ms"] = bare * 1e3;
  state.counters["read_ms"] = Median(read) * 1e3;
}
BENCHMARK(BM_ReadCatalogueRatio)
    ->ArgsProduct({{1000, 10000, 100000},
                   {static_cast<int>(sim::AnswerShape::kPlain),
                    static_cast<int>(sim::AnswerShape::kVaried)}})
    ->Unit(benchmark::kMillisecond);

// The engine's read of the catalogue as the server sends it, decoded piece by piece as the one
// pass goes, against decoding it whole and then reading the text, interleaved in one run; the
// second argument picks gzip or zlib deflate. "ratio" is the median streamed read over the
// median whole one; "streamed_ms" and "whole_ms" are the medians.
void BM_ReadCatalogueAsSent(benchmark::State& state) {
  const bool gzip = state.range(1) == 0;
  state.SetLabel(gzip ? "gzip" : "deflate");
  const std::string xml = vandri::bench::GrownCatalogueXml(static_cast<int>(state.range(0)),
                                                           vandri::bench::Growth::kGameLike);
  const std::string body = vandri::test::Deflate(xml, gzip ? 31 : 15);
  const char* const encoding = gzip ? "gzip" : "deflate";
  const vandri::Compressor compressor;
  std::vector<double> whole, streamed;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    {
      vandri::GameTables tables;
      vandri::ReadCardCatalogue(compressor.Decode(body, encoding), tables);
      benchmark::DoNotOptimize(tables.card.Size());
    }
    whole.push_back(Seconds(start));
    start = std::chrono::steady_clock::now();
    {
      vandri::GameTables tables;
      vandri::ReadCardCatalogue(body, encoding, compressor, tables);
      benchmark::DoNotOptimize(tables.card.Size());
    }
    streamed.push_back(Seconds(start));
  }
  state.counters["ratio"] = Median(whole) > 0 ? Median(streamed) / Median(whole) : 0;
  state.counters["whole_ms"] = Median(whole) * 1e3;
  state.counters["streamed_ms"] = Median(streamed) * 1e3;
}
BENCHMARK(BM_ReadCatalogueAsSent)->ArgsProduct({{100000}, {0, 1}})->Unit(benchmark::kMillisecond);

// The heap the tables of one read hold once the read is over, per card.
void BM_CatalogueBytesPerCard(benchmark::State& state) {
  const int cards = static_cast<int>(state.range(0));
  const std::string xml = CatalogueXml(cards);
  double perCard = 0;
  for (auto _ : state) {
    malloc_trim(0);
    const struct mallinfo2 before = mallinfo2();
    auto tables = std::make_unique<vandri::GameTables>();
    vandri::ReadCardCatalogue(xml, *tables);
    const struct mallinfo2 after = mallinfo2();
    perCard =
        static_cast<double>((after.uordblks + after.hblkhd) - (before.uordblks + before.hblkhd)) /
        cards;
    state.PauseTiming();
    tables.reset();
    state.ResumeTiming();
  }
  state.counters["bytes_per_card"] = perCard;
}
BENCHMARK(BM_CatalogueBytesPerCard)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_LookupById(benchmark::State& state) {
  const int cards = static_cast<int>(state.range(0));
  vandri::GameTables tables;
  vandri::ReadCardCatalogue(CatalogueXml(cards), tables);
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(tables.card.Find(100000 + (i * 7919) % cards));
    ++i;
  }
}
BENCHMARK(BM_LookupById)->Arg(1000)->Arg(10000)->Arg(100000);

}  // namespace
