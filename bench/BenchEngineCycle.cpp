// One cycle of the engine against the practice server, in CPU time of the engine's thread, with
// the practice world's catalogue grown to 1 000 and to 100 000 cards: holding a larger catalogue
// must not make a cycle dearer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "BenchTools.h"
#include "BenchWorld.h"
#include "HeadlessEngine.h"
#include "sim/SimServer.h"

namespace {

constexpr std::int64_t kStartMs = 1'700'000'000'000;  // 2023-11-15 06:13:20 Beijing

// The CPU of the second cycle of a fresh engine (the first follows the reads of the start).
double SecondCycleCpu(const std::string& catalogueXml) {
  vandri::VirtualClock clock(kStartMs);
  sim::SimOptions options;
  options.seed = 7;
  options.clockMs = [&clock] { return clock.VirtualNowMs(); };
  options.catalogueXml = catalogueXml;
  sim::SimServer server(options);
  server.Start();
  const auto run =
      vandri::bench::RunEngineCycles(server.BaseUrl(), server.OpenSession("10001"), clock, 2);
  server.Stop();
  const std::vector<double>& cpu = run.cpuAtCycleEnd;
  return cpu.size() == 2 ? cpu[1] - cpu[0] : 0;
}

using vandri::bench::Median;

// Both sizes interleaved in one run; "ratio" is the median at 100 000 cards over 1 000.
void BM_EngineCycleRatio(benchmark::State& state) {
  using vandri::bench::Growth;
  const std::string small = vandri::bench::GrownCatalogueXml(1000, Growth::kCatalogueOnly);
  const std::string large = vandri::bench::GrownCatalogueXml(100000, Growth::kCatalogueOnly);
  std::vector<double> smallCpu, largeCpu;
  for (auto _ : state) {
    smallCpu.push_back(SecondCycleCpu(small));
    largeCpu.push_back(SecondCycleCpu(large));
  }
  state.counters["cpu_ms_1000"] = Median(smallCpu) * 1e3;
  state.counters["cpu_ms_100000"] = Median(largeCpu) * 1e3;
  state.counters["ratio"] = Median(largeCpu) / Median(smallCpu);
}
BENCHMARK(BM_EngineCycleRatio)->Iterations(7)->Unit(benchmark::kMillisecond);

}  // namespace
