// What each account after the first costs the window: the real window, offscreen, signs 10
// practice accounts in through its login dialog ("用户登录", then "添加帐号"), one after the other,
// each shown as it signs in, against one practice server in a child process (so that only the
// window's memory counts), over a catalogue of N cards (default the practice world's own). Once
// every account's first reads are shown: the memory resident (VmRSS) with 1 and with 10 accounts,
// and the MiB each account after the first adds, `mib_per_account` (goal: at most 3).
//   cmake --build --preset release --target vandri_window_accounts_rss
//   taskset -c 2-4 build-release/bench/app/vandri_window_accounts_rss [cards]
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "BenchWindow.h"
#include "BenchWorld.h"
#include "ChildServer.h"
#include "HeadlessEngine.h"
#include "app/dialogs/LoginDialog.h"
#include "app/main/AppFont.h"
#include "sim/SimServer.h"

namespace {

constexpr int kAccounts = 10;
constexpr double kMiB = 1048576.0;
constexpr double kMostMiBPerAccount = 3.0;
// How long the window goes on after the last first reads, so that what follows them (the
// statistics' reading, the paints) is in the figure too.
constexpr int kSettleMs = 2000;

struct Player {
  std::string qq;
  std::string password;
};

// 10001 and then 10003 on, all plain players (10002 is asked for a code at login).
std::vector<Player> Players() {
  std::vector<Player> players = {{"10001", "vandri01"}};
  for (int n = 3; static_cast<int>(players.size()) < kAccounts; ++n) {
    players.push_back({sim::DemoAccountNumber(n), sim::DemoPassword(n)});
  }
  return players;
}

}  // namespace

int main(int argc, char** argv) {
  const int cards = argc > 1 ? std::atoi(argv[1]) : 0;
  // Before any thread of this process: the child is the server alone.
  vandri::bench::ChildServer server(
      [cards] {
        sim::SimOptions options;
        options.seed = 7;
        options.accounts = kAccounts + 1;
        if (cards > 0) {
          options.catalogueXml =
              vandri::bench::GrownCatalogueXml(cards, vandri::bench::Growth::kGameLike);
        }
        return options;
      },
      [](sim::SimServer& served) { return served.BaseUrl(); });
  const std::string baseUrl = server.Hello();
  if (baseUrl.empty()) {
    std::fprintf(stderr, "vandri_window_accounts_rss: the practice server did not start\n");
    return 1;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vandri-bench-bus");
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  vandri::app::ApplyProgramFont(app);

  vandri::SystemClock clock;
  vandri::bench::BenchWindow bench(baseUrl, clock);
  std::vector<long> resident;
  const std::vector<Player> players = Players();
  for (const Player& player : players) {
    vandri::app::LoginDialog* dialog =
        resident.empty() ? bench.OpenLogin() : bench.OpenAddAccount();
    if (dialog == nullptr || !bench.SignIn(*dialog, player.qq, player.password)) {
      std::fprintf(stderr, "vandri_window_accounts_rss: %s did not sign in\n", player.qq.c_str());
      return 1;
    }
    vandri::bench::RunUntil([] { return false; }, kSettleMs);
    resident.push_back(vandri::bench::ResidentBytes());
  }
  for (std::size_t i = 0; i < resident.size(); ++i) {
    std::printf("accounts=%zu VmRSS=%.1f MiB\n", i + 1, static_cast<double>(resident[i]) / kMiB);
  }
  const double perAccount =
      static_cast<double>(resident.back() - resident.front()) / kMiB / (kAccounts - 1);
  std::printf("mib_per_account=%.2f (each account after the first, %d accounts; at most %.0f)\n",
              perAccount, kAccounts, kMostMiBPerAccount);
  return perAccount <= kMostMiBPerAccount ? 0 : 2;
}
