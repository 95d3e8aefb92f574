/*
 * Drives the real main window from a benchmark. The constructor points every host role at the
 * practice server and gives the window an engine factory that keeps a non-owning pointer to each
 * CardEngine it makes. Opening, filling in and signing in all wait by spinning the GUI event loop
 * through RunUntil, which checks a condition every 5 ms until it holds or the timeout passes. A
 * CPU split, computed once, pins the window's threads and the server's threads to separate cores.
 */
#include "BenchWindow.h"

#include <sched.h>

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "app/dialogs/LoginDialog.h"
#include "app/main/CardEngine.h"

namespace vandri::bench {

constexpr int kWaitMs = 20000;

BenchWindow::BenchWindow(const std::string& baseUrl, Clock& clock) {
  for (std::string* host : {&context_.hosts.loginHost, &context_.hosts.captchaHost,
                            &context_.hosts.gameCgiHost, &context_.hosts.staticCatalogueHost,
                            &context_.hosts.makerApiHost, &context_.hosts.makerAdHost,
                            &context_.hosts.farmStaticHost, &context_.hosts.imageCacheHost}) {
    *host = baseUrl;
  }
  context_.dataFolder = data_.path();
  context_.clock = &clock;
  context_.openUrl = [](const QUrl&) {};
  window_ = std::make_unique<app::MainWindow>(
      context_, [this, &clock](const std::string& qq, const std::string& cookie) {
        // This runs at sign-in, after window_ is set; the pointer is recorded before ownership
        // passes to the window, so Engines() lists the accounts in sign-in order.
        auto engine = std::make_unique<app::CardEngine>(*window_, context_.dataFolder, clock,
                                                        context_.Channel(), qq, cookie);
        engines_.push_back(engine.get());
        return std::unique_ptr<app::EngineSession>(std::move(engine));
      });
}

// The engines end with the window, as when the program closes.
BenchWindow::~BenchWindow() {
  // Set before the window goes; queued events then run so that work deferred by the teardown
  // finishes while the data folder, destroyed after this body, still exists.
  context_.closing = true;
  window_.reset();
  QCoreApplication::processEvents();
}

app::LoginDialog* BenchWindow::OpenLogin() {
  window_->StartUp();
  return OpenDialog();
}

app::LoginDialog* BenchWindow::OpenAddAccount() {
  window_->OpenAddAccount();
  return OpenDialog();
}

app::LoginDialog* BenchWindow::OpenDialog() {
  app::LoginDialog* dialog = nullptr;
  RunUntil(
      [&] {
        dialog = window_->findChild<app::LoginDialog*>();
        return dialog != nullptr && dialog->isVisible();
      },
      kWaitMs);
  return dialog != nullptr && dialog->isVisible() ? dialog : nullptr;
}

bool BenchWindow::FillIn(app::LoginDialog& dialog, const std::string& qq,
                         const std::string& password) {
  // The focus waits in the password field, so that the click on "登录" leaves no number field
  // and runs no second check.
  dialog.PasswordEdit()->setFocus();
  dialog.QqBox()->setEditText(QString::fromStdString(qq));
  // Calls the dialog's own handler to run the number check as leaving the field would, then waits
  // for it to finish.
  dialog.QQUserExit();
  if (!RunUntil([&] { return !dialog.IsChecking(); }, kWaitMs)) return false;
  dialog.PasswordEdit()->setText(QString::fromStdString(password));
  return true;
}

namespace {

struct CpuSplit {
  cpu_set_t window;
  cpu_set_t server;
};

CpuSplit& Split() {
  static CpuSplit split = [] {
    CpuSplit made;
    cpu_set_t all;
    CPU_ZERO(&all);
    sched_getaffinity(0, sizeof all, &all);
    const int count = CPU_COUNT(&all);
    // With 4 CPUs {0,1,2,3} the window gets {0,1} and the server {2,3}; with 2 CPUs the window
    // gets {0} and the server {1}; with 1 CPU the server's set is empty and takes the window's.
    const int windowCount = count >= 3 ? 2 : 1;
    CPU_ZERO(&made.window);
    CPU_ZERO(&made.server);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (!CPU_ISSET(cpu, &all)) continue;
      CPU_SET(cpu, taken++ < windowCount ? &made.window : &made.server);
    }
    if (CPU_COUNT(&made.server) == 0) made.server = made.window;
    return made;
  }();
  return split;
}

}  // namespace

void KeepWindowApart() {
  sched_setaffinity(0, sizeof(cpu_set_t), &Split().window);
}

void StartApart(sim::SimServer& server) {
  // Threads made by Start inherit this thread's mask; the mask is set back afterwards so the GUI
  // thread stays on the window's CPUs.
  sched_setaffinity(0, sizeof(cpu_set_t), &Split().server);
  server.Start();
  sched_setaffinity(0, sizeof(cpu_set_t), &Split().window);
}

bool BenchWindow::SignIn(app::LoginDialog& dialog, const std::string& qq,
                         const std::string& password) {
  if (!FillIn(dialog, qq, password)) return false;
  const std::size_t before = engines_.size();
  // Queued with delay 0, the click runs inside RunUntil's loop, so the wait is already watching
  // when the new engine appears.
  QTimer::singleShot(0, dialog.LoginButton(), &QPushButton::click);
  return RunUntil(
      [&] {
        if (engines_.size() == before) return false;
        const auto snapshot = engines_.back()->Snapshot();
        return snapshot && snapshot->catalogue && !snapshot->player.UserNick.empty();
      },
      kWaitMs);
}

bool RunUntil(const std::function<bool()>& done, int timeoutMs) {
  if (done()) return true;
  QEventLoop loop;
  QTimer turn;
  turn.setInterval(5);
  QObject::connect(&turn, &QTimer::timeout, &loop, [&] {
    if (done()) loop.quit();
  });
  // On timeout the loop just quits, and the final check of `done` decides the result.
  QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
  turn.start();
  loop.exec();
  return done();
}

}  // namespace vandri::bench
