#include "app/main/MainWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <functional>

#include "app/dialogs/AboutDialog.h"
#include "app/dialogs/CardNumbersDialog.h"
#include "app/dialogs/CardSetDialog.h"
#include "app/dialogs/CoreLoginService.h"
#include "app/dialogs/FarmOffer.h"
#include "app/dialogs/GeneralSettingsDialog.h"
#include "app/dialogs/LoginDialog.h"
#include "app/dialogs/MessageBoxes.h"
#include "app/dialogs/RemoteDialog.h"
#include "app/dialogs/UpdateDialog.h"
#include "app/main/AppContext.h"
#include "app/main/CardPage.h"
#include "app/main/NextCycleView.h"
#include "app/main/PlayerLabels.h"
#include "app/main/ScheduledClose.h"
#include "app/main/StatisticsPanel.h"
#include "app/main/StoveGroup.h"
#include "app/platform/BossKey.h"
#include "app/platform/InWindowNotice.h"
#include "app/platform/SoundPlayer.h"
#include "app/platform/TrayIcon.h"
#include "app/views/GameViews.h"
#include "app/widgets/BusyWindow.h"
#include "app/widgets/WebPane.h"
#include "core/session/BeijingTime.h"
#include "core/update/MakerFiles.h"

namespace vandri::app {
namespace {

constexpr int kStatusWidths[5] = {200, 200, 200, 200, 50};
constexpr int kLoginDelayMs = 500;

const QString kStillPaused = QStringLiteral("设置未完成，助手保持暂停。");
const QString kManifestFailedStatus = QStringLiteral("获取软件更新源失败，跳过检测");

// Which of the account's card settings files "开始" still lacks.
struct MissingSettings {
  bool cardSet = false;
  bool numbers = false;
  bool Any() const { return cardSet || numbers; }
};

MissingSettings MissingCardSettings(const SettingsFiles& files, const std::string& qq) {
  std::error_code ec;
  return {!std::filesystem::exists(files.CardSetPath(qq), ec),
          !std::filesystem::exists(files.CardNumPath(qq), ec)};
}

QString StartNotice(const MissingSettings& missing) {
  const QString cardSet = QStringLiteral("魔卡设置（要收集的卡片套装和礼物）");
  const QString numbers = QStringLiteral("魔卡数控（取卡、换卡和声音）");
  const QString needed = missing.cardSet && missing.numbers ? cardSet + "和" + numbers
                         : missing.cardSet                  ? cardSet
                                                            : numbers;
  return "开始之前请先完成" + needed + "。设置确认后助手即开始运行。";
}

// Runs `work` on a settings file; false after a message when the file could not be read or
// written.
bool WithSettingsMessage(QWidget* window, const std::function<void()>& work) {
  try {
    work();
    return true;
  } catch (const SettingsError& e) {
    OpenMessage(window, kCaptionNotice, QString::fromUtf8(e.what()), QMessageBox::Warning);
    return false;
  }
}

// Saves through the store of the account's engine when there is one (an engine still ending
// after a new sign-in belongs to another account), else into the file; false after a message
// when the file could not be written.
template <class Record>
bool SaveRecord(QWidget* window, EngineSession* engine, const SettingsFiles& files,
                const std::string& qq, void (SettingsStore::*storeSave)(const Record&),
                void (SettingsFiles::*fileSave)(std::string_view, const Record&) const,
                const Record& record) {
  SettingsStore* store = engine != nullptr ? engine->Settings() : nullptr;
  if (store != nullptr && store->Qq() != qq) store = nullptr;
  return WithSettingsMessage(window, [&] {
    if (store != nullptr) {
      (store->*storeSave)(record);
    } else {
      (files.*fileSave)(qq, record);
    }
  });
}

}  // namespace

MainWindow::MainWindow(AppContext& context, EngineFactory makeEngine, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                              Qt::MSWindowsFixedSizeDialogHint),
      context_(context),
      makeEngine_(std::move(makeEngine)),
      files_(context.dataFolder),
      loginTimer_(new QTimer(this)),
      schedulePower_(
          context.power,
          [this](const std::string& what) {
            if (engine_) engine_->Closing(what);
          },
          "定时关闭：程序即将关闭。", "定时关机：电脑即将关机。") {
  setObjectName("MainWindow");
  setWindowTitle("QQ魔法Vandri");
  setFixedSize(880, 660);

  gameTabs_ = new QTabWidget(this);
  gameTabs_->setObjectName("GameTabs");
  cardPage_ = new CardPage;
  gameTabs_->addTab(cardPage_, "魔法卡片");
  for (const auto& [name, caption] : {std::pair{"TabCar", "抢车位"}, {"TabClothe", "服装店"}}) {
    auto* hidden = new QWidget;
    hidden->setObjectName(name);
    gameTabs_->setTabVisible(gameTabs_->addTab(hidden, caption), false);
  }
  setCentralWidget(gameTabs_);
  const CommandPoster post = [this](EngineCommand command) {
    if (engine_) engine_->Post(std::move(command));
  };
  views_ = new GameViews(*cardPage_, post, context.clock, this);
  menu_ = BuildMainMenu(menuBar());
  menu_.rightEnd->hide();  // until the manifest says whether the sibling is offered

  statusBar()->setObjectName("SysStatus");
  statusBar()->setSizeGripEnabled(false);
  for (int i = 0; i < 5; ++i) {
    status_[i] = new QLabel;
    status_[i]->setObjectName(QString("SysStatusPanel%1").arg(i));
    status_[i]->setFixedWidth(kStatusWidths[i]);
    status_[i]->setFrameShape(QFrame::Panel);
    status_[i]->setFrameShadow(QFrame::Sunken);
    statusBar()->addWidget(status_[i]);
  }
  // The third panel counts down to the next cycle.
  nextCycle_ = new NextCycleView(
      cardPage_->Lists().plan, cardPage_->Lists().planSummary, status_[2], context.clock,
      [this]() -> const EngineSession* { return engine_.get(); }, this);

  notice_ = new InWindowNotice(this);
  tray_ = new TrayIcon(this, notice_);
  bossKey_ = new BossKey(this);
  farm_ = new FarmOffer(context_, this);
  sound_ = new SoundPlayer([this](const QString& text) { AddSystemLog(text); }, this);
  schedule_ = new ScheduledClose(
      *context_.clock, {[this] { return config_; }, [this] { ClearLog(); }, &schedulePower_}, this);

  loginTimer_->setObjectName("LoginTimer");
  loginTimer_->setSingleShot(true);
  loginTimer_->setInterval(kLoginDelayMs);
  connect(loginTimer_, &QTimer::timeout, this, &MainWindow::OpenLogin);
  logMenu_ = new QMenu(this);
  logMenu_->setObjectName("LogMenu");
  connect(logMenu_->addAction("清理日志"), &QAction::triggered, this, &MainWindow::ClearLog);
  connect(&cardPage_->Log(), &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { logMenu_->popup(cardPage_->Log().mapToGlobal(at)); });
  connect(&cardPage_->Statistics(), &StatisticsPanel::Said, this, &MainWindow::AddSystemLog);
  connect(tray_, &TrayIcon::RestoreRequested, this, &MainWindow::RestoreFromTray);
  connect(bossKey_, &BossKey::Pressed, this, [this] {
    tray_->SetShown(true);
    showNormal();
    activateWindow();
  });
  ConnectMenu();
  ConnectCardPage();
}

MainWindow::~MainWindow() = default;

void MainWindow::ConnectMenu() {
  connect(menu_.loginAction, &QAction::triggered, this, &MainWindow::OpenLogin);
  connect(menu_.closeAction, &QAction::triggered, this, &QWidget::close);
  connect(menu_.generalSettingsAction, &QAction::triggered, this, &MainWindow::OpenGeneralSettings);
  connect(menu_.cardSetAction, &QAction::triggered, this, &MainWindow::OpenCardSet);
  connect(menu_.cardNumbersAction, &QAction::triggered, this, &MainWindow::OpenCardNumbers);
  connect(menu_.remoteAction, &QAction::triggered, this, [this] {
    auto* remote = new RemoteDialog(context_.dataFolder, nullptr, this);
    connect(remote, &RemoteDialog::Saved, this, [this] {
      if (engine_) engine_->RemoteSettingsChanged();
    });
    remote->open();
  });
  connect(menu_.aboutAction, &QAction::triggered, this, [this] {
    auto* about = new AboutDialog(context_.hosts, context_.openUrl, this);
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->open();
  });
  connect(menu_.updateAction, &QAction::triggered, this, [this] { CheckUpdate(true); });
  connect(menu_.websiteAction, &QAction::triggered, this,
          [this] { context_.openUrl(QUrl(QString::fromStdString(context_.hosts.makerSite))); });
  connect(menu_.farmButton, &QToolButton::clicked, farm_, &FarmOffer::Offer);
}

// Each button of the card page only sends a command to the engine (or opens what its menu
// opens) and returns at once; the outcome arrives with the engine's log and snapshot. Without an
// engine the commands go nowhere.
void MainWindow::ConnectCardPage() {
  const auto sends = [this](auto* sender, auto signal, auto command) {
    connect(sender, signal, this, [this, command] {
      if (engine_) engine_->Post(command);
    });
  };
  sends(cardPage_, &CardPage::StoreClicked, commands::StoreTicked{});
  sends(cardPage_, &CardPage::TakeClicked, commands::TakeTicked{});
  StoveGroup* stove = &cardPage_->Stove();
  sends(stove, &StoveGroup::RefreshClicked, commands::Refresh{});
  sends(&cardPage_->Player(), &PlayerLabels::DrawRequested, commands::Draw{});
  connect(stove, &StoveGroup::StartClicked, this, &MainWindow::OnStartClicked);
  connect(stove, &StoveGroup::CardSetClicked, menu_.cardSetAction, &QAction::trigger);
  connect(stove, &StoveGroup::CardNumbersClicked, menu_.cardNumbersAction, &QAction::trigger);
}

void MainWindow::StartUp() {
  cardPage_->Advert().Open(AdvertPageUrl(context_.hosts), &context_.closing);
  CheckUpdate(false);
}

void MainWindow::CheckUpdate(bool asked) {
  if (checkingUpdate_) return;
  checkingUpdate_ = true;
  if (!shownOnce_) {
    busy_ = new BusyWindow("正在检测软件更新...");
    busy_->show();
  }
  FetchUpdateManifest(this, context_,
                      [this, asked](const ManifestOutcome<UpdateManifest>& outcome) {
                        OnManifest(outcome, asked);
                      });
}

// A maker's site that is down or out of reach does not keep the player from the game: the
// check is skipped with a line in the log and the status bar, and the program goes on. Only a
// published version that differs forces the update.
void MainWindow::OnManifest(const ManifestOutcome<UpdateManifest>& outcome, bool asked) {
  checkingUpdate_ = false;
  if (busy_ != nullptr) {
    busy_->close();
    busy_ = nullptr;
  }
  if (!outcome.manifest) {
    ReportUnreadableManifest(outcome.error);
    if (asked) {
      OpenMessage(this, kCaptionNotice, "QQVandri提示您：获取软件更新源失败。");
    } else if (!loggedIn_) {
      loginTimer_->start();
    }
    ShowFirstTime();
    return;
  }
  const UpdateManifest& manifest = *outcome.manifest;
  if (!manifest.IsCurrent()) {
    auto* update = new UpdateDialog(context_, manifest, this);
    update->setAttribute(Qt::WA_DeleteOnClose);
    connect(update, &QDialog::finished, this, &MainWindow::EndProgram);
    update->open();
    return;
  }
  menu_.rightEnd->setVisible(manifest.ShowsOtherSoftware());
  if (asked) {
    // The login waits until the player has read the answer.
    QMessageBox* box = OpenMessage(this, kCaptionNotice,
                                   QString("QQVandri提示您：当前版本%1已是最新版本。")
                                       .arg(QString::fromUtf8(kCurrentVersion)));
    if (!loggedIn_) connect(box, &QMessageBox::finished, loginTimer_, qOverload<>(&QTimer::start));
  } else if (!loggedIn_) {
    loginTimer_->start();
  }
  ShowFirstTime();
}

void MainWindow::ReportUnreadableManifest(const std::string& error) {
  QString line = "[系统]获取软件更新源失败，本次跳过更新检测";
  if (!error.empty()) line += "：" + QString::fromStdString(error);
  AddSystemLog(line + "。");
  ShowStatus(kManifestFailedStatus);
}

void MainWindow::ShowFirstTime() {
  if (shownOnce_) return;
  shownOnce_ = true;
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
  }
  show();
  tray_->SetShown(true);
}

void MainWindow::EndProgram() {
  context_.closing = true;
  emit EndRequested();
}

void MainWindow::OpenLogin() {
  loginTimer_->stop();
  if (login_ != nullptr) {
    login_->raise();
    login_->activateWindow();
    return;
  }
  auto service =
      std::make_shared<CoreLoginService>(context_.dataFolder, context_.Channel(), *context_.clock);
  std::vector<std::string> offered = context_.offeredAccounts;
  login_ = new LoginDialog(std::move(service), offered,
                           QString::fromStdString(context_.accountsNote), this);
  login_->setAttribute(Qt::WA_DeleteOnClose);
  connect(login_, &QDialog::accepted, this, [this] { OnLoginConfirmed(*login_); });
  connect(login_, &QObject::destroyed, this, [this] { login_ = nullptr; });
  login_->open();
}

void MainWindow::OnLoginConfirmed(const LoginDialog& dialog) {
  loggedIn_ = true;
  const std::string qq = dialog.Qq();
  cardPage_->Player().ShowQq(QString::fromStdString(qq));
  LoadConfig();
  schedule_->Start();
  gameTabs_->setTabVisible(0, dialog.PlayCard());
  if (!dialog.PlayCard()) {
    emit LoginHandedOver();
    return;
  }
  gameTabs_->setCurrentIndex(0);
  try {
    files_.LoadCardSet(qq, cardSet_);
    files_.LoadCardNum(qq, cardNum_);
  } catch (const SettingsError& e) {
    OpenMessage(this, kCaptionNotice, QString::fromUtf8(e.what()), QMessageBox::Warning);
  }
  nextCycle_->UseSettings(cardSet_, cardNum_);
  ReplaceEngine(qq, dialog.Cookie());
}

// At most one engine: the old one is asked to quit, and the new one is made only once the old
// one has ended; the window goes on meanwhile.
void MainWindow::ReplaceEngine(const std::string& qq, const std::string& cookie) {
  if (!engine_) {
    CreateEngine(qq, cookie);
    return;
  }
  const bool alreadyEnding = pendingLogin_.has_value();
  pendingLogin_ = std::make_pair(qq, cookie);  // a later login wins
  if (alreadyEnding) return;
  engine_->RequestQuit([this] {
    QMetaObject::invokeMethod(
        this,
        [this] {
          engine_.reset();
          const auto [nextQq, nextCookie] = *pendingLogin_;
          pendingLogin_.reset();
          CreateEngine(nextQq, nextCookie);
        },
        Qt::QueuedConnection);
  });
}

void MainWindow::CreateEngine(const std::string& qq, const std::string& cookie) {
  views_->Clear();
  nextCycle_->Clear();
  snapshot_.reset();  // the lists of the settings dialog are the new account's
  if (makeEngine_) {
    try {
      engine_ = makeEngine_(qq, cookie);
    } catch (const std::exception& e) {
      OpenMessage(this, kCaptionNotice, QString::fromUtf8(e.what()), QMessageBox::Warning);
    }
  }
  emit LoginHandedOver();
}

void MainWindow::LoadConfig() {
  try {
    files_.LoadConfig(cardPage_->Player().Qq(), config_);
  } catch (const SettingsError& e) {
    OpenMessage(this, kCaptionNotice, QString::fromUtf8(e.what()), QMessageBox::Warning);
  }
}

void MainWindow::OnStartClicked() {
  if (!loggedIn_ || !engine_) return;
  const std::string qq = cardPage_->Player().Qq();
  const MissingSettings missing = MissingCardSettings(files_, qq);
  if (missing.Any()) {
    if (RaiseSettingsDialog()) return;
    QMessageBox* notice = OpenMessage(this, kCaptionNotice, StartNotice(missing));
    connect(notice, &QMessageBox::finished, this, [this, qq] { ContinueStart(qq); });
    return;
  }
  StoveGroup& stove = cardPage_->Stove();
  if (stove.ShowsRunning()) {
    if (!engine_->IsPaused()) engine_->Stop();
    stove.ShowRunning(false);
  } else {
    stove.ShowRunning(true);
    engine_->Start();
  }
  nextCycle_->Tick();
}

// One step of a first start: the next missing dialog, or the engine once none is missing. A
// sign-in of another account meanwhile ends the chain.
void MainWindow::ContinueStart(const std::string& qq) {
  if (!engine_ || cardPage_->Player().Qq() != qq) return;
  const MissingSettings missing = MissingCardSettings(files_, qq);
  if (!missing.Any()) {
    StoveGroup& stove = cardPage_->Stove();
    if (!stove.ShowsRunning()) {
      stove.ShowRunning(true);
      engine_->Start();
    }
    return;
  }
  QDialog* dialog = missing.cardSet ? OpenCardSet() : OpenCardNumbers();
  if (dialog == nullptr) return;
  connect(dialog, &QDialog::accepted, this, [this, qq] { ContinueStart(qq); });
  connect(dialog, &QDialog::rejected, this, &MainWindow::SayStillPaused);
}

void MainWindow::SayStillPaused() {
  ShowStatus(kStillPaused);
  AddSystemLog("[系统]" + kStillPaused);
}

void MainWindow::ClearLog() {
  cardPage_->Log().clear();
}

void MainWindow::AddLog(const QString& line) {
  cardPage_->Log().appendPlainText(line);
}

void MainWindow::ShowStatus(const QString& text) {
  status_[1]->setText(text);
}

void MainWindow::ShowTrayTip(const QString& title, const QString& text) {
  tray_->ShowBalloon(title, text);
}

void MainWindow::ShowSnapshot(std::shared_ptr<const EngineSnapshot> snapshot) {
  if (!snapshot) return;
  snapshot_ = snapshot;
  views_->Show(*snapshot);
  nextCycle_->Show(snapshot);
}

bool MainWindow::ArmBossKey(QKeyCombination key) {
  switch (bossKey_->Arm(key)) {
    case BossKey::Outcome::kEmpty:
      OpenMessage(this, kCaptionFriendly, "QQVandri提示您：请先设置老板键。");
      return false;
    case BossKey::Outcome::kFailed:
      OpenMessage(this, kCaptionFriendly, "QQVandri提示您：注册老板键失败，请重新设置后使用。");
      return false;
    case BossKey::Outcome::kArmed:
      break;
  }
  tray_->SetShown(false);
  hide();
  return true;
}

// Minimised into a tray that exists, the window leaves the task bar; without one it stays
// there, so that it can always be reached.
void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange || !isMinimized() || !tray_->InTray()) return;
  QTimer::singleShot(0, this, [this] {
    hide();
    tray_->ShowBalloon("Vandri提示", "QQ魔法Vandri正在运行中，点击此处恢复界面。");
  });
}

void MainWindow::RaiseToFront() {
  if (!shownOnce_) return;  // it shows itself once the update check has passed
  RestoreFromTray();
}

void MainWindow::RestoreFromTray() {
  if (!tray_->IsShown()) return;
  showNormal();
  raise();
  activateWindow();
}

// The window asks the engine to quit and closes once it has stopped: a transfer under way is
// aborted, so that is a moment, and the window is already gone from the screen.
void MainWindow::closeEvent(QCloseEvent* event) {
  context_.closing = true;
  bossKey_->Disarm();
  tray_->SetShown(false);
  if (engine_ && !quitting_) {
    quitting_ = true;
    event->ignore();
    hide();
    engine_->RequestQuit([this] {
      QMetaObject::invokeMethod(
          this,
          [this] {
            engine_.reset();
            close();
          },
          Qt::QueuedConnection);
    });
    return;
  }
  if (engine_) {  // still ending
    event->ignore();
    return;
  }
  event->accept();
  emit EndRequested();
}

// The window's side of the settings dialogs and of its own log lines: each dialog opens on
// its record as the file has it now and, when confirmed, saves through the engine's settings
// store, so that the engine works with the new values from its next step on.

PowerService* MainWindow::Power() const {
  return context_.power;
}

StatisticsPanel& MainWindow::Statistics() const {
  return cardPage_->Statistics();
}

void MainWindow::AddSystemLog(const QString& text) {
  AddLog(QString::fromStdString(FormatStamp(context_.clock->BeijingNow())) + " " + text);
}

void MainWindow::PlaySound(const QString& path) {
  sound_->Play(path);
}

bool MainWindow::RaiseSettingsDialog() {
  // A dialog just closed is still there until its deferred release.
  if (!settingsDialog_ || !settingsDialog_->isVisible()) return false;
  settingsDialog_->raise();
  settingsDialog_->activateWindow();
  return true;
}

QDialog* MainWindow::OpenCardSet() {
  if (!loggedIn_ || RaiseSettingsDialog()) return nullptr;
  const std::string qq = cardPage_->Player().Qq();
  if (!WithSettingsMessage(this, [&] { files_.LoadCardSet(qq, cardSet_); })) return nullptr;
  const bool redVip = cardPage_->Player().IsRedVip();
  auto* dialog = new CardSetDialog(this, cardSet_, snapshot_, redVip,
                                   [this](const TCardSet& record) { return SaveCardSet(record); });
  settingsDialog_ = dialog;
  dialog->open();
  return dialog;
}

QDialog* MainWindow::OpenCardNumbers() {
  if (!loggedIn_ || RaiseSettingsDialog()) return nullptr;
  const std::string qq = cardPage_->Player().Qq();
  if (!WithSettingsMessage(this, [&] { files_.LoadCardNum(qq, cardNum_); })) return nullptr;
  auto* dialog = new CardNumbersDialog(
      this, cardNum_, [this](const TCardNum& record) { return SaveCardNum(record); },
      [this](const QString& path) { PlaySound(path); });
  settingsDialog_ = dialog;
  dialog->open();
  return dialog;
}

void MainWindow::OpenGeneralSettings() {
  const std::string qq = cardPage_->Player().Qq();
  if (qq.empty() || RaiseSettingsDialog()) return;
  if (!WithSettingsMessage(this, [&] { files_.LoadConfig(qq, config_); })) return;
  auto* dialog = new GeneralSettingsDialog(
      this, config_, [this](const TConfig& record) { return SaveConfig(record); },
      [this](QKeyCombination key) { return ArmBossKey(key); });
  settingsDialog_ = dialog;
  dialog->open();
}

bool MainWindow::SaveCardSet(const TCardSet& record) {
  if (!SaveRecord(this, engine_.get(), files_, cardPage_->Player().Qq(),
                  &SettingsStore::SaveCardSet, &SettingsFiles::SaveCardSet, record)) {
    return false;
  }
  cardSet_ = record;
  nextCycle_->UseSettings(cardSet_, cardNum_);
  if (engine_) engine_->Post(commands::SettingsChanged{});
  return true;
}

bool MainWindow::SaveCardNum(const TCardNum& record) {
  if (!SaveRecord(this, engine_.get(), files_, cardPage_->Player().Qq(),
                  &SettingsStore::SaveCardNum, &SettingsFiles::SaveCardNum, record)) {
    return false;
  }
  cardNum_ = record;
  nextCycle_->UseSettings(cardSet_, cardNum_);
  return true;
}

bool MainWindow::SaveConfig(const TConfig& record) {
  if (!SaveRecord(this, engine_.get(), files_, cardPage_->Player().Qq(), &SettingsStore::SaveConfig,
                  &SettingsFiles::SaveConfig, record)) {
    return false;
  }
  config_ = record;  // the scheduled close reads it at its next pass
  return true;
}

}  // namespace vandri::app
