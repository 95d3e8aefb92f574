// What one game request costs the practice server that keeps its world in a file (as the
// window's practice mode does), against one that keeps none, over catalogues of 1 000 and
// 100 000 cards: the main page, a request that reads the world and changes nothing in it.
// "request_ms" is the median request as the client sees it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchTools.h"
#include "BenchWorld.h"
#include "core/session/GameRequest.h"
#include "sim/SimServer.h"

namespace {

void BM_PracticeRequest(benchmark::State& state) {
  const int cards = static_cast<int>(state.range(0));
  const bool kept = state.range(1) != 0;
  state.SetLabel(kept ? "world kept" : "no world file");
  char pattern[] = "/tmp/vandri-bench-world-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::filesystem::path folder = pattern;
  {
    sim::SimOptions options;
    options.seed = 7;
    options.compression = sim::Compression::kNone;
    options.catalogueXml =
        vandri::bench::GrownCatalogueXml(cards, vandri::bench::Growth::kCatalogueOnly);
    if (kept) options.worldFile = folder / "world.json";
    sim::SimServer server(options);
    server.Start();
    const std::string cookie = server.OpenSession("10001");
    vandri::ChannelOptions channel;
    channel.hosts.gameCgiHost = server.BaseUrl();
    const vandri::Compressor compressor;
    std::vector<double> took;
    for (auto _ : state) {
      const auto start = std::chrono::steady_clock::now();
      vandri::HttpClient client;
      vandri::PrepareRequest(client, cookie, channel, compressor);
      benchmark::DoNotOptimize(
          vandri::GamePost(client, channel, "card_user_mainpage", {"code=", "uin=10001"}));
      took.push_back(
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["request_ms"] = vandri::bench::Median(took) * 1e3;
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_PracticeRequest)->ArgsProduct({{1000, 100000}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace
