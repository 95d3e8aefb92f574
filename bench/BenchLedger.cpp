// What an event costs the engine beside its log line, and how many events a second the ledger
// commits, each in a transaction of its own, on the disk the temporary folder is on.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "core/engine/Reporter.h"
#include "core/ledger/Ledger.h"
#include "core/ledger/LedgerWriter.h"
#include "core/remote/QuietHost.h"
#include "core/session/Clock.h"
#include "core/settings/SettingsStore.h"
#include "support/TempFolder.h"

namespace {

using namespace vandri;

// A front that takes every call and does nothing with it, or hands each event to a ledger's
// queue as the terminal does.
class SinkHost final : public QuietHost {
 public:
  LedgerWriter* ledger = nullptr;

  void AddLog(const LogEntry& entry) override { benchmark::DoNotOptimize(entry.id); }
  void PublishEvent(const EngineEvent& event) override {
    if (ledger != nullptr) ledger->Append(event);
    benchmark::DoNotOptimize(event.logId);
  }
};

// The engine's reporter as an action family has it.
struct Engineside {
  Engineside() : settings(SettingsFiles(folder.path()), "10001") {}
  Reporter Make(SinkHost& host) { return Reporter(host, clock, settings, tables, values, "10001"); }

  TempFolder folder;
  VirtualClock clock{1'700'000'000'000};
  SettingsStore settings;
  GameTables tables;
  EngineValues values;
};

const std::string kLine = "[魔卡]卖出卡片【金牛座】成功，增加金币:10。";

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// A sale's line alone and with its event, interleaved, `between` run outside the timing after
// each pair; "event_ns" is what the event adds, "ratio" the time of the two together over the
// line's alone.
template <class Between>
void LineAndEvent(benchmark::State& state, Reporter& report, Between between) {
  double lineSeconds = 0, bothSeconds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    report.Log(kLine);
    lineSeconds += Seconds(start);
    start = std::chrono::steady_clock::now();
    report.Log(kLine, events::Sale{1202, "金牛座", 10}, {3000, std::nullopt});
    bothSeconds += Seconds(start);
    between();
  }
  state.counters["event_ns"] = benchmark::Counter((bothSeconds - lineSeconds) * 1e9 /
                                                  static_cast<double>(state.iterations()));
  state.counters["ratio"] = lineSeconds > 0 ? bothSeconds / lineSeconds : 0;
}

// The engine's own cost: the host takes the event and does nothing with it.
void BM_PublishEvent(benchmark::State& state) {
  Engineside engine;
  SinkHost host;
  Reporter report = engine.Make(host);
  LineAndEvent(state, report, [] {});
}
BENCHMARK(BM_PublishEvent);

// With the terminal's host, whose event goes into a running ledger's queue; the queue is let
// drain now and then.
void BM_PublishEventIntoTheLedgersQueue(benchmark::State& state) {
  Engineside engine;
  LedgerWriter writer(engine.folder.path() / "ledger.sqlite", {});
  SinkHost host;
  host.ledger = &writer;
  Reporter report = engine.Make(host);
  std::int64_t n = 0;
  LineAndEvent(state, report, [&] {
    if (++n % 2000 != 0) return;
    state.PauseTiming();
    writer.Flush();
    state.ResumeTiming();
  });
}
BENCHMARK(BM_PublishEventIntoTheLedgersQueue);

EngineEvent Sale(std::int64_t n) {
  return EngineEvent{
      "10001",      BeijingTime{1'700'000'000'000 + n}, static_cast<std::uint64_t>(n), 3000 + n,
      std::nullopt, events::Sale{1202, "金牛座", 10}};
}

// The writer's rate: a batch of events appended at once and waited for, each committed on its
// own. "events_per_second" is the rate; "ratio" the writer's time per event over a plain loop
// of the same inserts on this thread, the cost of the queue and the thread.
void BM_LedgerWriteRate(benchmark::State& state) {
  const std::int64_t batch = state.range(0);
  TempFolder folder;
  Ledger direct(folder.path() / "direct.sqlite");
  LedgerWriter writer(folder.path() / "ledger.sqlite", {});
  double writerSeconds = 0, directSeconds = 0;
  std::int64_t written = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    for (std::int64_t i = 0; i < batch; ++i) writer.Append(Sale(written + i));
    writer.Flush();
    writerSeconds += Seconds(start);
    start = std::chrono::steady_clock::now();
    for (std::int64_t i = 0; i < batch; ++i) direct.Insert(RowOf(Sale(written + i)));
    directSeconds += Seconds(start);
    written += batch;
  }
  state.counters["events_per_second"] =
      benchmark::Counter(static_cast<double>(written) / writerSeconds);
  state.counters["ratio"] = directSeconds > 0 ? writerSeconds / directSeconds : 0;
}
BENCHMARK(BM_LedgerWriteRate)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
