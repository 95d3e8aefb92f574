// The longest gap of the window's GUI thread (the tests' stall probe: a 5 ms timer's longest
// wait between ticks) while the real window, offscreen, against the practice server in this
// process on the virtual clock, with a catalogue of 100 000 cards:
//   - WindowSignInStall: from the click on "登录" until the engine's first reads are shown (the
//     login answer, the account's records opened, the catalogue, the props and the main page
//     read and their tables drawn);
//   - WindowCycleStall: the same sign-in with the catalogue, the props and the main page each
//     answering 3 s late, and the whole cycle that "开始" then plays, until its end.
// Counter `longest_gap_ms` (goal: 16 ms at both); the run's wall time besides. Take the figures
// from a Release build, medians of the repetitions:
//   cmake --build --preset release --target vandri_window_stalls
//   taskset -c 2-4 build-release/bench/app/vandri_window_stalls --benchmark_repetitions=5
// The window keeps to the first two CPUs it is given (the first alone when it has fewer than
// three) and the practice server to the rest, so that only the window's own work takes its turns.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include "BenchWindow.h"
#include "BenchWorld.h"
#include "GuiStallProbe.h"
#include "MarketCardSet.h"
#include "app/dialogs/LoginDialog.h"
#include "app/main/AppFont.h"
#include "app/main/CardEngine.h"
#include "app/main/QtHost.h"
#include "sim/SimServer.h"

namespace vandri::bench {
namespace {

constexpr int kCards = 100000;
constexpr int kLateMs = 3000;
constexpr int kWaitMs = 120000;
// How long the loop goes on after the first reads have been shown, so that the paints and the
// answers that follow them count too.
constexpr int kSettleMs = 1000;

const std::string& CatalogueXml() {
  static const std::string xml = GrownCatalogueXml(kCards, Growth::kGameLike);
  return xml;
}

// The practice world with the grown catalogue, on the virtual clock.
struct Game {
  Game() : server(Options(clock)) { StartApart(server); }
  static sim::SimOptions Options(VirtualClock& clock) {
    sim::SimOptions options;
    options.seed = 7;
    options.clockMs = [&clock] { return clock.VirtualNowMs(); };
    options.catalogueXml = CatalogueXml();
    return options;
  }
  VirtualClock clock{1'700'000'000'000};
  sim::SimServer server;
};

// Player 10001 signs in; the probe watches from the click on "登录" until its first reads are
// shown and `kSettleMs` after, or with `cycle` until the end of the cycle that its "开始",
// clicked as soon as the catalogue is shown, plays. The longest gap, or -1 when that end did
// not come.
qint64 LongestGap(Game& game, bool cycle) {
  BenchWindow bench(game.server.BaseUrl(), game.clock);
  if (cycle) app::test::SaveMarketCardSet(game.server, bench.DataFolder(), "10001");
  app::LoginDialog* dialog = bench.OpenLogin();
  if (dialog == nullptr || !BenchWindow::FillIn(*dialog, "10001", "vandri01")) return -1;
  if (cycle) {
    for (const char* path :
         {"/card/mk/card_info.xml", "/card/mk/props.xml", "/cgi-bin/card_user_mainpage"}) {
      game.server.AddFault(path, sim::Fault(sim::FaultKind::kDelay, 0, {}, kLateMs));
    }
  }
  QEventLoop loop;
  bool ended = false;
  bool started = false;
  QObject::connect(&bench.Window(), &app::MainWindow::LoginHandedOver, &loop, [&] {
    app::QtHost& host = bench.Engines().back()->Host();
    QObject::connect(&host, &app::QtHost::SnapshotArrived, &loop, [&](const auto& snapshot) {
      if (!snapshot->catalogue || snapshot->player.UserNick.empty()) return;
      auto* start = bench.Window().findChild<QPushButton*>("StartButton");
      // Once: the click waits for its turn, and a second would stop the cycle again.
      if (cycle && !started) QTimer::singleShot(0, start, &QPushButton::click);
      started = true;
      if (cycle || ended) return;
      ended = true;
      QTimer::singleShot(kSettleMs, &loop, &QEventLoop::quit);
    });
    QObject::connect(&host, &app::QtHost::CycleEnded, &loop, [&] {
      if (!cycle) return;
      ended = true;
      loop.quit();
    });
  });
  QTimer::singleShot(kWaitMs, &loop, &QEventLoop::quit);
  app::test::GuiStallProbe probe;
  // A click as the player's, through the event loop: QTest's own paints the window at once.
  QTimer::singleShot(0, dialog->LoginButton(), &QPushButton::click);
  loop.exec();
  return ended ? probe.Longest() : -1;
}

void Measure(benchmark::State& state, bool cycle) {
  for (auto _ : state) {
    Game game;
    const qint64 longest = LongestGap(game, cycle);
    if (longest < 0) {
      state.SkipWithError(cycle ? "the cycle did not end" : "the first reads were not shown");
      return;
    }
    state.counters["longest_gap_ms"] = static_cast<double>(longest);
  }
}

void WindowSignInStall(benchmark::State& state) {
  Measure(state, false);
}

void WindowCycleStall(benchmark::State& state) {
  Measure(state, true);
}

BENCHMARK(WindowSignInStall)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WindowCycleStall)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vandri::bench

int main(int argc, char** argv) {
  vandri::bench::KeepWindowApart();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Without a session bus a balloon shows in the window, the same on every machine.
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vandri-bench-bus");
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  vandri::app::ApplyProgramFont(app);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
