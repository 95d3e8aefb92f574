// How long the statistics pane takes to show a player's ledger, and what it asks of the GUI
// thread (BM_StatisticsPaneGuiSteps) and the heap (BM_StatisticsPaneMemory) on the way, below.
// BM_StatisticsPaneShown: from the sign-in's request (`ShowLedger`) on a panel at the page's
// size, through the reading on its worker, to the charts painted. The ledgers hold 10k, 100k and
// 1M events as a player writes them (those the ledger's own benchmark reads), so the 14 days
// shown hold the same points at every size; "shown_ms" is the median at the size, "ratio" that
// median over the 10k ledger's, each iteration timing both in turn.
//
//   cmake --preset release && cmake --build --preset release -j3 --target vandri_app_bench
//   taskset -c 2 build-release/bench/app/vandri_app_bench --benchmark_filter=StatisticsPane
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThreadPool>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>

#include "BenchTools.h"
#include "LedgerHistory.h"
#include "app/main/StatisticsPanel.h"
#include "core/ledger/LedgerRow.h"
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

double Milliseconds(const std::function<void()>& step) {
  QElapsedTimer timer;
  timer.start();
  step();
  return static_cast<double>(timer.nsecsElapsed()) * 1e-6;
}

// The reading's arrival on the GUI thread alone: the worker let finish first.
double ArrivalMilliseconds(const app::StatisticsPanel& panel) {
  double longest = 0;
  while (!panel.Loaded()) {
    QThreadPool::globalInstance()->waitForDone();
    longest = std::max(longest, Milliseconds([] { QCoreApplication::processEvents(); }));
  }
  return longest;
}

// The GUI thread's steps while the pane shows the 1M ledger, each timed on its own with the
// reading on its worker between them; a step's median over the iterations, against a frame's
// 16 ms. "sign_in_ms": the request and the reading's arrival on a page not looked at yet (the
// longer of the two); "first_look_ms": the page opened, its charts made and painted;
// "sign_in_again_ms": the account signed in again with its charts shown, painted after;
// "row_ms": the longest of a cycle's 13 rows, "cycle_ms": the 13 together and the charts painted
// once.
void BM_StatisticsPaneGuiSteps(benchmark::State& state) {
  const std::filesystem::path& file = LedgerOf(1'000'000);
  std::vector<double> signIn, firstLook, again, rowTimes, cycle;
  std::int64_t id = 1'000'000'000;
  for (auto _ : state) {
    app::StatisticsPanel panel;
    panel.resize(540, 180);
    QCoreApplication::processEvents();
    const double request = Milliseconds([&] { panel.ShowLedger(file, "10001", kEnd); });
    signIn.push_back(std::max(request, ArrivalMilliseconds(panel)));
    firstLook.push_back(Milliseconds([&] {
      panel.show();
      panel.grab();
    }));
    const double requestAgain = Milliseconds([&] { panel.ShowLedger(file, "10001", kEnd); });
    const double arrival = ArrivalMilliseconds(panel);
    again.push_back(std::max({requestAgain, arrival, Milliseconds([&] { panel.grab(); })}));
    double longestRow = 0, rows = 0;
    for (int i = 0; i < 13; ++i, ++id) {
      LedgerRow row =
          RowOf(EngineEvent{"10001", BeijingTime{kEnd.unixMs + id % 1000 * 1000}, 0,
                            1'000'000 + id % 7, 200 + id % 5, events::Sale{1202, "金牛座", 10}});
      row.id = id;
      const double ms = Milliseconds([&] { panel.AddRow(row); });
      longestRow = std::max(longestRow, ms);
      rows += ms;
    }
    rowTimes.push_back(longestRow);
    cycle.push_back(rows + Milliseconds([&] { panel.grab(); }));
  }
  state.counters["sign_in_ms"] = bench::Median(signIn);
  state.counters["first_look_ms"] = bench::Median(firstLook);
  state.counters["sign_in_again_ms"] = bench::Median(again);
  state.counters["row_ms"] = bench::Median(rowTimes);
  state.counters["cycle_ms"] = bench::Median(cycle);
}
BENCHMARK(BM_StatisticsPaneGuiSteps)->Iterations(15)->Unit(benchmark::kMillisecond);

std::size_t HeapInUse() {
  return mallinfo2().uordblks;
}

// What a signed-in account's pane holds on the heap with the 1M ledger read: "unseen_kib" while
// its page has not been looked at, "seen_kib" once it has (its charts made and painted).
void BM_StatisticsPaneMemory(benchmark::State& state) {
  const std::filesystem::path& file = LedgerOf(1'000'000);
  std::vector<double> unseen, seen;
  for (auto _ : state) {
    const std::size_t before = HeapInUse();
    auto panel = std::make_unique<app::StatisticsPanel>();
    panel->resize(540, 180);
    panel->ShowLedger(file, "10001", kEnd);
    ArrivalMilliseconds(*panel);
    QCoreApplication::processEvents();
    unseen.push_back(static_cast<double>(HeapInUse() - before) / 1024);
    panel->show();
    panel->grab();
    QCoreApplication::processEvents();
    seen.push_back(static_cast<double>(HeapInUse() - before) / 1024);
    panel.reset();
    QCoreApplication::processEvents();
  }
  state.counters["unseen_kib"] = bench::Median(unseen);
  state.counters["seen_kib"] = bench::Median(seen);
}
BENCHMARK(BM_StatisticsPaneMemory)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
