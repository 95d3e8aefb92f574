/*
 * Starts and wires the application. RunProgram parses the options, prepares QApplication, lets
 * only the first instance on a data folder go on, then builds a Program and runs the event loop.
 * Program's constructor fills the shared AppContext with the clock, data folder, hosts and URL
 * opener; in practice mode it starts the local server and points every host at it; then it makes
 * the power handler and the main window, whose factory makes a CardEngine for each sign-in. The
 * destructor marks the context closing and releases window, power handler and practice server in
 * that order.
 */
#include "app/main/Program.h"

#include <QApplication>
#include <QDesktopServices>
#include <QIcon>
#include <QUrl>
#include <iostream>

#include "app/main/AppFont.h"
#include "app/main/CardEngine.h"
#include "app/main/MainWindow.h"
#include "app/main/PracticeFolder.h"
#include "app/main/ProgramIcon.h"
#include "app/main/QtTranslations.h"
#include "app/platform/SingleInstance.h"
#include "app/platform/SystemPower.h"
#include "core/settings/DataFolder.h"
#include "core/update/UpdateManifest.h"
#include "sim/SimServer.h"

namespace vandri::app {

std::filesystem::path ProgramDataFolder(const AppOptions& options) {
  std::filesystem::path folder = ResolveDataFolder(options.home);
  // The practice accounts keep their files apart from the real ones.
  if (options.practice) folder /= "practice";
  return folder;
}

Program::Program(QApplication& app, const AppOptions& options) {
  context_.clock = &clock_;
  context_.dataFolder = ProgramDataFolder(options);
  OpenDataFolder(context_.dataFolder);
  // Hosts are read before the practice server starts, so its base URL overrides what the file
  // gives.
  context_.hosts = LoadHostSettings(context_.dataFolder);
  context_.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
  if (options.practice) StartPracticeServer(options);
  // Both callbacks reach the window through window_, which is made a few lines below.
  power_ = std::make_unique<SystemPower>(
      [this] { window_->close(); }, [this](const QString& text) { window_->AddSystemLog(text); });
  context_.power = power_.get();

  window_ = std::make_unique<MainWindow>(
      context_, [this](const std::string& qq, const std::string& cookie) {
        // The factory makes a fresh engine for the signed-in account, bound to the window, data
        // folder, clock and channel.
        return std::make_unique<CardEngine>(*window_, context_.dataFolder, clock_,
                                            context_.Channel(), qq, cookie);
      });
  // Queued, so the quit runs after the event that requested it has finished.
  QObject::connect(window_.get(), &MainWindow::EndRequested, &app, &QCoreApplication::quit,
                   Qt::QueuedConnection);
  // The practice note waits until now because the log lives in the window.
  if (practiceNote_) window_->AddSystemLog(QString::fromStdString(*practiceNote_));
  window_->StartUp();
}

Program::~Program() {
  // Set before anything is released, so code running during the window's release can see the
  // program is ending.
  context_.closing = true;
  window_.reset();
  power_.reset();
  practice_.reset();
}

// Of many accounts the first two and the last, so that the login dialog keeps its size.
std::string PracticeAccountsNote(const std::vector<std::string>& pairs) {
  constexpr std::size_t kMostListed = 3;
  std::string note = "练习服务器帐号与密码：";
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    // With five pairs a to e: a, b, then at index 2 " …" is added and i jumps to 4, so the note
    // reads "a b … e" followed by the count of 5; three pairs or fewer are all listed with no
    // count.
    if (pairs.size() > kMostListed && i == kMostListed - 1) {
      note += " …";
      i = pairs.size() - 1;
    }
    note += " " + pairs[i];
  }
  if (pairs.size() > kMostListed) note += "（共" + std::to_string(pairs.size()) + "个）";
  return note;
}

// The world goes on from the last start; a world begun afresh sets the old ledgers aside.
void Program::StartPracticeServer(const AppOptions& appOptions) {
  sim::SimOptions options;
  options.refineTimeScale = 0.02;  // an hour of refining becomes 72 seconds
  // Account and code options are set only when given; otherwise the server's own defaults apply.
  if (appOptions.practiceAccounts) options.accounts = *appOptions.practiceAccounts;
  if (appOptions.practiceCodes) options.verify.every = *appOptions.practiceCodes;
  options.worldFile = PracticeWorldFile(context_.dataFolder);
  practice_ = std::make_unique<sim::SimServer>(options);
  const sim::WorldStart& began = practice_->Began();
  // Any start other than a kept world moves the old ledgers aside, stamped with the world's start.
  if (began.kind != sim::WorldStart::kKept) {
    practiceNote_ = PracticeStartNote(began, SetLedgersAside(context_.dataFolder, began.stamp));
  }
  if (began.kind == sim::WorldStart::kDamaged) {
    std::cerr << "vandri: the practice world " << options.worldFile->string()
              << " could not be read (" << began.reason << "); it is kept as "
              << began.setAside.string() << "\n";
  }
  practice_->Start();
  const std::string base = practice_->BaseUrl();
  // Every listed host is replaced by the practice server's base URL, so the engine's requests
  // reach it.
  for (std::string* host : {&context_.hosts.loginHost, &context_.hosts.captchaHost,
                            &context_.hosts.gameCgiHost, &context_.hosts.staticCatalogueHost,
                            &context_.hosts.makerApiHost, &context_.hosts.makerAdHost,
                            &context_.hosts.farmStaticHost, &context_.hosts.imageCacheHost}) {
    *host = base;
  }
  std::vector<std::string> pairs;
  practice_->WithWorld([&](sim::World& world) {
    for (const auto& [qq, account] : world.accounts) {
      // Each practice account is offered in the login dialog.
      context_.offeredAccounts.push_back(qq);
      // No line break inside a pair.
      pairs.push_back(qq + "\u00A0/\u00A0" + account.password);
    }
    return 0;
  });
  context_.accountsNote = PracticeAccountsNote(pairs);
}

int RunProgram(int argc, char** argv) {
  AppOptions options;
  try {
    options = ParseAppOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const UsageError& e) {
    std::cerr << "vandri: " << e.what() << "\n" << AppUsage();
    // Exit codes: 2 for bad usage, 1 for an error while running, 0 for help, version or a second
    // instance.
    return 2;
  }
  if (options.help) {
    std::cout << AppUsage();
    return 0;
  }
  if (options.version) {
    std::cout << "vandri " << kCurrentVersion << "\n";
    return 0;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName("vandri");
  QApplication::setDesktopFileName("vandri");
  QApplication::setWindowIcon(ProgramIcon());
  // Hidden in the tray or behind the boss key, the program runs on without a visible window.
  QApplication::setQuitOnLastWindowClosed(false);
  ApplyProgramFont(app);
  InstallQtTranslations(app);
  try {
    // The guard is keyed on the data folder, so practice mode, with its own subfolder, can run
    // beside the real one.
    SingleInstance instance(ProgramDataFolder(options));
    if (!instance.IsFirst()) {
      std::cerr << "vandri: already running on this data folder; its window comes to the front\n";
      return 0;
    }
    Program program(app, options);
    // A second start's request brings this window to the front.
    QObject::connect(&instance, &SingleInstance::RaiseRequested, &program.Window(),
                     &MainWindow::RaiseToFront);
    return app.exec();
  } catch (const std::exception& e) {
    std::cerr << "vandri: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace vandri::app
