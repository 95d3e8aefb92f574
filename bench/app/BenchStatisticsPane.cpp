// How long the statistics pane takes to show a player's ledger: from the sign-in's request
// (`ShowLedger`) on a panel at the page's size, through the reading on its worker, to the charts
// painted. The ledgers hold 10k, 100k and 1M events as a player writes them (those the ledger's
// own benchmark reads), so the 14 days shown hold the same points at every size; "shown_ms" is the
// median at the size, "ratio" that median over the 10k ledger's, each iteration timing both in
// turn.
//
//   cmake --preset release && cmake --build --preset release -j3 --target vandri_app_bench
//   taskset -c 2 build-release/bench/app/vandri_app_bench --benchmark_filter=StatisticsPane
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <map>
#include <memory>

#include "BenchTools.h"
#include "LedgerHistory.h"
#include "app/main/StatisticsPanel.h"
#include "support/TempFolder.h"

namespace {

using namespace vandri;

// Noon of 2026-12-17, Beijing time.
constexpr BeijingTime kEnd{1'797'480'000'000};

// The ledgers, written once for the run: a million rows take a while.
const std::filesystem::path& LedgerOf(std::size_t events) {
  static TempFolder folder;
  static std::map<std::size_t, std::filesystem::path> files;
  auto [at, added] = files.try_emplace(events);
  if (added) {
    at->second = folder.path() / ("ledger-" + std::to_string(events) + ".sqlite");
    bench::WriteLedgerHistory(at->second, events, kEnd);
  }
  return at->second;
}

// Seconds from the request to the painted charts, on a panel that has not shown a ledger.
double ShowSeconds(const std::filesystem::path& file) {
  auto panel = std::make_unique<app::StatisticsPanel>();
  panel->resize(540, 180);  // as the page has it at the window's size
  QCoreApplication::processEvents();
  QElapsedTimer timer;
  timer.start();
  panel->show();
  panel->ShowLedger(file, "10001", kEnd);
  while (!panel->Loaded()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  panel->grab();
  const double seconds = static_cast<double>(timer.nsecsElapsed()) * 1e-9;
  panel.reset();
  QCoreApplication::processEvents();
  return seconds;
}

void BM_StatisticsPaneShown(benchmark::State& state) {
  const std::filesystem::path& small = LedgerOf(10'000);
  const std::filesystem::path& file = LedgerOf(static_cast<std::size_t>(state.range(0)));
  std::vector<double> times, smallTimes;
  for (auto _ : state) {
    const double seconds = ShowSeconds(file);
    state.SetIterationTime(seconds);
    times.push_back(seconds);
    smallTimes.push_back(ShowSeconds(small));
  }
  const double median = bench::Median(times), smallMedian = bench::Median(smallTimes);
  state.counters["shown_ms"] = median * 1e3;
  state.counters["ratio"] = smallMedian > 0 ? median / smallMedian : 0;
}
BENCHMARK(BM_StatisticsPaneShown)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Iterations(7)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
