// What the ledger's readings cost as a player's history grows: ledgers of 10 000, 100 000 and
// 1 000 000 events written as a player writes them (a cycle every half hour), each read the way
// the program reads it — the statistics of the last 14 days (the window's pane and the coming
// dashboard), the days of `ledger` (the terminal's summary), and a CSV export of one week.
// Their cost should follow the days asked for, not the history behind them: "ratio" is the
// median 14-day read of the largest ledger over the smallest's.
//   vandri_bench --benchmark_filter=LedgerQueries
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <sstream>

#include "BenchTools.h"
#include "LedgerHistory.h"
#include "core/ledger/Ledger.h"
#include "core/ledger/LedgerText.h"
#include "support/TempFolder.h"

namespace {

using namespace vandri;

// 2026-12-17 12:00 Beijing: the last day read.
constexpr BeijingTime kEnd{1'797'480'000'000};
const std::string kFirstDay = DayAfter(DayOf(kEnd), -(14 - 1));
const std::string kLastDay = DayOf(kEnd);
const std::string kWeekStart = DayAfter(kLastDay, -6);

// Each size written once per run, the largest taking a while.
const std::filesystem::path& History(std::size_t events) {
  static TempFolder folder;
  static std::map<std::size_t, std::filesystem::path> written;
  auto& file = written[events];
  if (file.empty()) {
    file = folder.path() / ("ledger-" + std::to_string(events) + ".sqlite");
    bench::WriteLedgerHistory(file, events, kEnd);
  }
  return file;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

struct Readings {
  std::vector<double> statistics, days, csv;
  std::size_t points = 0, rows = 0;
};

// One of each reading, as each reader opens the file anew.
void ReadOnce(const std::filesystem::path& file, Readings& readings) {
  auto start = std::chrono::steady_clock::now();
  {
    const LedgerStatistics statistics =
        Ledger(file, Ledger::Access::kRead).Statistics(kFirstDay, kLastDay);
    readings.points = statistics.values.size();
    benchmark::DoNotOptimize(statistics.days.size());
  }
  readings.statistics.push_back(Seconds(start));
  start = std::chrono::steady_clock::now();
  benchmark::DoNotOptimize(Ledger(file, Ledger::Access::kRead).Days(kFirstDay, kLastDay).size());
  readings.days.push_back(Seconds(start));
  start = std::chrono::steady_clock::now();
  {
    std::ostringstream csv;
    readings.rows = WriteCsv(Ledger(file, Ledger::Access::kRead), kWeekStart, kLastDay, csv);
  }
  readings.csv.push_back(Seconds(start));
}

void Report(benchmark::State& state, const std::string& prefix, const Readings& readings) {
  state.counters[prefix + "statistics_ms"] = bench::Median(readings.statistics) * 1e3;
  state.counters[prefix + "days_ms"] = bench::Median(readings.days) * 1e3;
  state.counters[prefix + "csv_ms"] = bench::Median(readings.csv) * 1e3;
}

// One ledger's readings; "points" is what the 14 days held, "csv_rows" the week's rows.
void BM_LedgerQueries(benchmark::State& state) {
  const auto& file = History(static_cast<std::size_t>(state.range(0)));
  Readings readings;
  for (auto _ : state) ReadOnce(file, readings);
  Report(state, "", readings);
  state.counters["points"] = static_cast<double>(readings.points);
  state.counters["csv_rows"] = static_cast<double>(readings.rows);
}
BENCHMARK(BM_LedgerQueries)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The smallest and the largest ledger read in turn, so that both meet the same machine.
void BM_LedgerQueriesRatio(benchmark::State& state) {
  const auto& small = History(10'000);
  const auto& large = History(1'000'000);
  Readings fewer, more;
  for (auto _ : state) {
    ReadOnce(small, fewer);
    ReadOnce(large, more);
  }
  Report(state, "10k_", fewer);
  Report(state, "1m_", more);
  const double base = bench::Median(fewer.statistics);
  state.counters["ratio"] = base > 0 ? bench::Median(more.statistics) / base : 0;
}
BENCHMARK(BM_LedgerQueriesRatio)->Iterations(15)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
