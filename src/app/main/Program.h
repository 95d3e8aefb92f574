#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/main/AppContext.h"
#include "app/main/AppOptions.h"
#include "core/session/Clock.h"

class QApplication;

namespace sim {
class SimServer;
}

namespace vandri::app {

class SystemPower;
class MainWindow;

// The running program: its context, the practice server of the practice mode, and the main
// window, made in that order and released in the reverse one.
class Program {
 public:
  Program(QApplication& app, const AppOptions& options);
  ~Program();

  MainWindow& Window() { return *window_; }
  AppContext& Context() { return context_; }

 private:
  void StartPracticeServer(const AppOptions& options);

  SystemClock clock_;
  AppContext context_;
  std::unique_ptr<sim::SimServer> practice_;
  std::optional<std::string> practiceNote_;  // for the log, once the window is there
  std::unique_ptr<SystemPower> power_;
  std::unique_ptr<MainWindow> window_;
};

// Where the program keeps its files: the data folder, or its practice part.
std::filesystem::path ProgramDataFolder(const AppOptions& options);

// The login dialog's note of the practice accounts, from their "qq / password" pairs.
std::string PracticeAccountsNote(const std::vector<std::string>& pairs);

// main(): the options, the program, the event loop.
int RunProgram(int argc, char** argv);

}  // namespace vandri::app
