#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QMessageBox>
#include <QTableView>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FakePower.h"
#include "app/main/AppContext.h"
#include "app/main/MainWindow.h"
#include "core/session/Clock.h"
#include "sim/SimServer.h"
#include "support/TempFolder.h"

namespace vandri::app {

// What the window's tests look at beyond its widgets.
struct MainWindowProbe {
  // The engine of the account shown.
  static EngineSession* Engine(const MainWindow& window) { return window.Shown().engine.get(); }
  static bool LoggedIn(const MainWindow& window) { return window.loggedIn_; }
  static bool IsCheckingUpdate(const MainWindow& window) { return window.checkingUpdate_; }
  // A card set confirmed in its dialog.
  static bool SaveCardSet(MainWindow& window, const TCardSet& record) {
    return window.settings_.SaveCardSet(window.Shown().qq, record);
  }
};

}  // namespace vandri::app

namespace vandri::app::test {

// An engine that does what the window asks and tells what it was asked.
class RecordingEngine : public EngineSession {
 public:
  ~RecordingEngine() override {
    if (onDestroyed) onDestroyed();
  }
  void Start() override {
    ++starts;
    paused = false;
  }
  void Stop() override {
    ++stops;
    paused = true;
  }
  bool IsPaused() const override { return paused; }
  void Post(EngineCommand command) override { posted.push_back(std::move(command)); }
  // Ends like an engine thread: the answer comes later, on the GUI thread; with `holdQuit`, only
  // once the test calls Stopped.
  void RequestQuit(std::function<void()> stopped) override {
    ++quits;
    if (holdQuit) {
      held = std::move(stopped);
      return;
    }
    QTimer::singleShot(0, std::move(stopped));
  }
  void Stopped() {
    if (held) QTimer::singleShot(0, std::move(held));
  }
  bool holdQuit = false;
  std::function<void()> held;
  std::function<void()> onDestroyed;
  int quits = 0;
  bool paused = true;
  int starts = 0;
  int stops = 0;
  std::vector<EngineCommand> posted;
};

// The real main window against the in-process practice server, its files in a fresh folder.
class WindowFixture : public ::testing::Test {
 protected:
  // `serve` adjusts the practice server's options before it starts (its catalogue, say).
  explicit WindowFixture(const std::function<void(sim::SimOptions&)>& serve = {});
  ~WindowFixture() override;

  // Builds the window (not yet started up), with engines that record unless `realEngine`.
  MainWindow& MakeWindow();
  // Starts the window up and waits until the update check has ended.
  void StartUp();
  // Start-up through to an open login dialog.
  LoginDialog& OpenLogin();
  // Signs `qq` in through the dialog and waits until the window has its engine, unless
  // `waitForEngine` is false (then it returns once the dialog has closed).
  void SignIn(const std::string& qq, const std::string& password, bool waitForEngine = true);

  // Brings the shown account's page `name` (a tab's object name: "TabMarket", "TabCardList") to
  // the front, showing the window and a hidden tab first, so that its lists are made.
  void OpenPage(const QString& name);

  // The visible message box with this text, or null.
  QMessageBox* Message(const QString& text) const;
  // Waits for it (5 s) and closes it with its first button.
  void Dismiss(const QString& text);
  std::vector<std::string> JournalPaths() const;

  // The window's part with this object name, or the only one of its type; the test fails
  // when there is none.
  template <class T>
  T* Part(const QString& name) const {
    T* part = window->findChild<T*>(name);
    EXPECT_NE(part, nullptr) << name.toStdString();
    return part;
  }
  template <class T>
  T* Only() const {
    const QList<T*> parts = window->findChildren<T*>();
    EXPECT_EQ(parts.size(), 1);
    return parts.value(0);
  }
  QAction* Action(const char* name) const { return Part<QAction>(name); }
  EngineSession* LiveEngine() const { return MainWindowProbe::Engine(*window); }
  bool LoggedIn() const { return MainWindowProbe::LoggedIn(*window); }
  bool CheckingUpdate() const { return MainWindowProbe::IsCheckingUpdate(*window); }
  void ServeManifest(const std::string& body);

  VirtualClock clock{1'700'000'000'000};
  FakePower power;
  std::unique_ptr<sim::SimServer> server;
  TempFolder data;
  AppContext context;
  std::vector<QUrl> opened;
  std::unique_ptr<MainWindow> window;
  bool ended = false;
  bool realEngine = false;
  std::vector<RecordingEngine*> engines;  // owned by the window, the last is the live one
  std::vector<std::pair<std::string, std::string>> handedOver;  // qq, cookie
};

// What a list shows in one cell.
QString Cell(const QTableView* view, int row, int column);

// Saves the widget's picture as build/screenshots/<name>.png.
void SaveScreenshot(QWidget& widget, const QString& name);

constexpr int kWaitMs = 10000;

}  // namespace vandri::app::test
