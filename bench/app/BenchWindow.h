#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/main/AppContext.h"
#include "app/main/MainWindow.h"
#include "core/session/Clock.h"
#include "sim/SimServer.h"
#include "support/TempFolder.h"

namespace vandri::app {
class CardEngine;
class LoginDialog;
}  // namespace vandri::app

namespace vandri::bench {

// The program's real main window with real engines, against a practice server at `baseUrl` (every
// host role there), its files in a fresh folder. Offscreen or on a display, as QApplication was
// made. GUI thread.
class BenchWindow {
 public:
  BenchWindow(const std::string& baseUrl, Clock& clock);
  ~BenchWindow();

  app::MainWindow& Window() { return *window_; }
  const std::filesystem::path& DataFolder() const { return data_.path(); }
  // The engine of each account signed in, in the order they signed in; the window owns them.
  const std::vector<app::CardEngine*>& Engines() const { return engines_; }

  // Starts the window up and waits for the login dialog that follows its update check; null
  // when it did not open in time.
  app::LoginDialog* OpenLogin();
  // "添加帐号": the login dialog for one more account.
  app::LoginDialog* OpenAddAccount();
  // Types `qq` and `password` into `dialog`, waits for its number check and gives the dialog
  // back ready for its "登录" (which the caller clicks, so that it can watch what follows);
  // false when the check did not end in time.
  static bool FillIn(app::LoginDialog& dialog, const std::string& qq, const std::string& password);
  // Fills `dialog` in, clicks its "登录" and waits until the new account's engine has shown its
  // first reads (the catalogue and the player's values); false when they did not come in time.
  bool SignIn(app::LoginDialog& dialog, const std::string& qq, const std::string& password);

 private:
  app::LoginDialog* OpenDialog();

  TempFolder data_;
  app::AppContext context_;
  std::unique_ptr<app::MainWindow> window_;
  std::vector<app::CardEngine*> engines_;
};

// The CPUs this process may use, split: the window's (the first two when there are three or more,
// else the first) and the practice server's (the rest, or the window's when none is left), so
// that the server's work, which the real game does elsewhere, does not take the window's turns.
// Called first in main(), before any thread is made: every thread the window makes keeps to its
// CPUs.
void KeepWindowApart();
// Starts `server`: its threads keep to the server's CPUs.
void StartApart(sim::SimServer& server);

// Runs the GUI thread's event loop until `done` holds (checked at every turn of 5 ms) or
// `timeoutMs` has passed on the wall clock; whether it held.
bool RunUntil(const std::function<bool()>& done, int timeoutMs);

}  // namespace vandri::bench
