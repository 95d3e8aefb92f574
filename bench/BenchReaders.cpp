// The other readers of the start: props, the maker's gifts and the main page, each read from the
// served text as the engine reads it, against a bare pugixml parse of the same bytes, interleaved
// in one run, in each of the practice server's answer shapes (the argument). "ratio" is the
// median read over the median parse.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <pugixml.hpp>
#include <vector>

#include "BenchTools.h"
#include "core/data/GameReaders.h"
#include "core/data/MainPageReaders.h"
#include "core/session/Compressor.h"
#include "core/session/GameRequest.h"
#include "core/session/HttpClient.h"
#include "sim/Catalogue.h"
#include "sim/SimServer.h"

namespace {

using vandri::bench::Median;

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void CompareWithParse(benchmark::State& state, const std::string& text,
                      const std::function<void(const std::string&, vandri::GameTables&)>& read,
                      const vandri::GameTables& start) {
  std::vector<double> parse, reading;
  for (auto _ : state) {
    auto begin = std::chrono::steady_clock::now();
    {
      pugi::xml_document doc;
      benchmark::DoNotOptimize(doc.load_buffer(text.data(), text.size()));
    }
    parse.push_back(Seconds(begin));
    vandri::GameTables tables = start;
    begin = std::chrono::steady_clock::now();
    read(text, tables);
    reading.push_back(Seconds(begin));
  }
  state.counters["parse_us"] = Median(parse) * 1e6;
  state.counters["read_us"] = Median(reading) * 1e6;
  state.counters["ratio"] = Median(reading) / Median(parse);
}

sim::AnswerShape Shape(benchmark::State& state) {
  const auto shape = static_cast<sim::AnswerShape>(state.range(0));
  state.SetLabel(sim::ShapeName(shape));
  return shape;
}

void EveryShape(benchmark::internal::Benchmark* b) {
  b->Arg(static_cast<int>(sim::AnswerShape::kPlain))
      ->Arg(static_cast<int>(sim::AnswerShape::kVaried))
      ->Unit(benchmark::kMicrosecond);
}

void BM_PropsRatio(benchmark::State& state) {
  const std::string text = sim::PropsXml(sim::GenerateCatalogue(7), Shape(state), 7);
  CompareWithParse(state, text, vandri::ReadProps, {});
}
BENCHMARK(BM_PropsRatio)->Apply(EveryShape);

void BM_GiftsRatio(benchmark::State& state) {
  const std::string text = sim::GiftsXml(sim::GenerateCatalogue(7), Shape(state), 7);
  CompareWithParse(state, text, vandri::ReadGifts, {});
}
BENCHMARK(BM_GiftsRatio)->Apply(EveryShape);

// The main page of the practice world's first player, read as the engine reads it, with the
// catalogue its boxes look their cards up in.
void BM_MainPageRatio(benchmark::State& state) {
  vandri::bench::PracticeGame practice(Shape(state));
  auto& [server, cookie, channel, compressor] = practice;
  vandri::HttpClient client;
  vandri::PrepareRequest(client, cookie, channel, compressor);
  const std::string page =
      vandri::GamePost(client, channel, "card_user_mainpage", {"code=", "uin=10001"});
  vandri::HttpClient catalogueClient;
  vandri::PrepareRequest(catalogueClient, cookie, channel, compressor);
  vandri::GameTables start;
  vandri::ReadCardCatalogue(catalogueClient.Get(server.BaseUrl() + "/card/mk/card_info.xml").body,
                            start);
  server.Stop();
  CompareWithParse(
      state, page,
      [](const std::string& text, vandri::GameTables& tables) {
        pugi::xml_document doc;
        vandri::LoadAnswer(doc, text);
        benchmark::DoNotOptimize(vandri::ReadEnvelope(doc).code);
        benchmark::DoNotOptimize(vandri::ReadServerTime(doc));
        vandri::FillPlayer(doc, tables);
        vandri::FillBox(doc, "changebox", tables.changebox, tables);
        vandri::FillBox(doc, "storebox", tables.storebox, tables);
        vandri::FillStoves(doc, tables);
        vandri::SelectActiveProp(doc, tables);
      },
      start);
}
BENCHMARK(BM_MainPageRatio)->Apply(EveryShape);

}  // namespace
