/*
 * The main window: one card page per account, stacked under an account bar, plus the menu, a
 * five-panel status bar, the tray, the boss key and scheduled closing. Each AccountPanel holds its
 * page, views, next-cycle view, status text, last snapshot and an optional engine. An engine's
 * callbacks find their panel through PanelOf, which also searches the engines still ending in
 * ending_. After StartUp, the update manifest's outcome shows the window once and arms the login
 * timer. A confirmed login loads the account's settings and replaces its engine, and the new
 * engine is made only after the old one has quit. Closing hides the window, ends every engine, and
 * closes again once the last has stopped.
 */
#include "app/main/MainWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <functional>

#include "app/dialogs/AboutDialog.h"
#include "app/dialogs/CoreLoginService.h"
#include "app/dialogs/FarmOffer.h"
#include "app/dialogs/LoginDialog.h"
#include "app/dialogs/MessageBoxes.h"
#include "app/dialogs/RemoteDialog.h"
#include "app/dialogs/UpdateDialog.h"
#include "app/main/AccountBar.h"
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

// Widths of the five status panels. Panel 1 shows the status text, panel 2 the countdown and panel
// 3 remote problems. The login dialog opens this many milliseconds after the update check passes.
constexpr int kStatusWidths[5] = {200, 200, 200, 200, 50};
constexpr int kRemotePanel = 3;
constexpr int kLoginDelayMs = 500;

const QString kStillPaused = QStringLiteral("设置未完成，助手保持暂停。");
const QString kManifestFailedStatus = QStringLiteral("获取软件更新源失败，跳过检测");

// Which of the account's card settings files "开始" still lacks.
struct MissingSettings {
  bool cardSet = false;
  bool numbers = false;
  bool Any() const { return cardSet || numbers; }
};

// A damaged file is as good as none: its dialog sets it anew.
MissingSettings MissingCardSettings(const SettingsFiles& files, const std::string& qq) {
  return {!files.CardSetReady(qq), !files.CardNumReady(qq)};
}

// Only called with something missing. When both files are missing, both descriptions are joined
// with "和"; otherwise only the missing one is named.
QString StartNotice(const MissingSettings& missing) {
  const QString cardSet = QStringLiteral("魔卡设置（要收集的卡片套装和礼物）");
  const QString numbers = QStringLiteral("魔卡数控（取卡、换卡和声音）");
  const QString needed = missing.cardSet && missing.numbers ? cardSet + "和" + numbers
                         : missing.cardSet                  ? cardSet
                                                            : numbers;
  return "开始之前请先完成" + needed + "。设置确认后助手即开始运行。";
}

}  // namespace

// The flags give a minimise and a close button but no maximise button, which suits the fixed size
// set below. The settings dialogs get callbacks to find a panel by account, play a sound and arm
// the boss key.
MainWindow::MainWindow(AppContext& context, EngineFactory makeEngine, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                              Qt::MSWindowsFixedSizeDialogHint),
      context_(context),
      makeEngine_(std::move(makeEngine)),
      files_(context.dataFolder),
      settings_(files_, {this, [this](const std::string& qq) { return PanelOf(qq); },
                         [this](const QString& path) { PlaySound(path); },
                         [this](QKeyCombination key) { return ArmBossKey(key); }}),
      loginTimer_(new QTimer(this)),
      schedulePower_(
          context.power,
          [this](const std::string& what) {
            // Before a scheduled close or power-off, every live engine is told why, so its phone
            // hears of it.
            for (const auto& panel : panels_) {
              if (panel->engine) panel->engine->Closing(what);
            }
          },
          "定时关闭：程序即将关闭。", "定时关机：电脑即将关机。") {
  setObjectName("MainWindow");
  setWindowTitle("QQ魔法Vandri");
  setFixedSize(880, 660);

  gameTabs_ = new QTabWidget(this);
  gameTabs_->setObjectName("GameTabs");
  // Each account's card page under the account bar, which shows only when there are several.
  auto* cards = new QWidget;
  cards->setObjectName("AccountsArea");
  accountBar_ = new AccountBar;
  pages_ = new QStackedWidget;
  pages_->setObjectName("AccountPages");
  auto* cardsLayout = new QVBoxLayout(cards);
  cardsLayout->setContentsMargins(0, 0, 0, 0);
  cardsLayout->setSpacing(0);
  cardsLayout->addWidget(accountBar_);
  cardsLayout->addWidget(pages_, 1);
  gameTabs_->addTab(cards, "魔法卡片");
  // The other two game tabs are added hidden, so the card tab stays at index 0, which
  // OnLoginConfirmed shows or hides by index.
  for (const auto& [name, caption] : {std::pair{"TabCar", "抢车位"}, {"TabClothe", "服装店"}}) {
    auto* hidden = new QWidget;
    hidden->setObjectName(name);
    gameTabs_->setTabVisible(gameTabs_->addTab(hidden, caption), false);
  }
  setCentralWidget(gameTabs_);
  menu_ = BuildMainMenu(menuBar());
  menu_.rightEnd->hide();  // until the manifest says whether the sibling is offered

  statusBar()->setObjectName("SysStatus");
  statusBar()->setSizeGripEnabled(false);
  // Five sunken panels of fixed width, named by index so each can be found.
  for (int i = 0; i < 5; ++i) {
    status_[i] = new QLabel;
    status_[i]->setObjectName(QString("SysStatusPanel%1").arg(i));
    status_[i]->setFrameShape(QFrame::Panel);
    status_[i]->setFrameShadow(QFrame::Sunken);
    // Its height fixed with its width: a new text, as often as once a second, then lays out the
    // panel alone, not the whole window.
    status_[i]->setFixedSize(kStatusWidths[i], status_[i]->sizeHint().height());
    statusBar()->addWidget(status_[i]);
  }
  notice_ = new InWindowNotice(this);
  tray_ = new TrayIcon(this, notice_);
  bossKey_ = new BossKey(this);
  farm_ = new FarmOffer(context_, this);
  sound_ = new SoundPlayer([this](const QString& text) { AddSystemLog(text); }, this);
  schedule_ = new ScheduledClose(
      *context_.clock,
      // The program closes for every account at once: the first account's settings say when,
      // whichever account is shown.
      {[this] { return panels_.front()->config; }, [this] { ClearLogs(); }, &schedulePower_}, this);

  // A single-shot delay before the login dialog opens. OpenLoginDialog stops it, so a dialog
  // already opened from the menu is not opened a second time.
  loginTimer_->setObjectName("LoginTimer");
  loginTimer_->setSingleShot(true);
  loginTimer_->setInterval(kLoginDelayMs);
  connect(loginTimer_, &QTimer::timeout, this, &MainWindow::OpenLogin);
  // One context menu shared by every page's log. AddPanel pops it up on right click, and its entry
  // clears the log of the page shown.
  logMenu_ = new QMenu(this);
  logMenu_->setObjectName("LogMenu");
  connect(logMenu_->addAction("清理日志"), &QAction::triggered, this, &MainWindow::ClearShownLog);
  connect(tray_, &TrayIcon::RestoreRequested, this, &MainWindow::RestoreFromTray);
  // Start and stop from the tray act on the account shown.
  connect(tray_, &TrayIcon::StartStopRequested, this, [this] { OnStartClicked(Shown()); });
  connect(tray_, &TrayIcon::QuitRequested, this, &QWidget::close);
  // The boss key brings back the window and the tray icon that ArmBossKey hid.
  connect(bossKey_, &BossKey::Pressed, this, [this] {
    tray_->SetShown(true);
    showNormal();
    activateWindow();
  });
  connect(accountBar_, &AccountBar::AccountChosen, this, [this](int index) {
    // The index from the bar is checked against panels_ before use.
    if (index >= 0 && index < static_cast<int>(panels_.size())) ShowPanel(*panels_[index]);
  });
  ConnectMenu();
  // The window starts with one empty page. ScheduledClose reads panels_.front(), and SignOutShown
  // never removes the last page, so there is always at least one.
  ShowPanel(AddPanel());
}

// The engines end here, while everything they reach in the window is still whole.
MainWindow::~MainWindow() {
  // Makes ShowAccountStates, PromptClosed and ForgetQuestion do nothing while engines are
  // destroyed below.
  tearingDown_ = true;
  // Engines still ending go first, then each page's own engine.
  ending_.clear();
  for (const auto& panel : panels_) panel->engine.reset();
}

AnswerPageHub& MainWindow::AnswerPage(Clock& clock) {
  // Made on first use and kept. The clock passed on later calls is not used.
  if (!answerPage_) answerPage_ = std::make_unique<AnswerPageHub>(clock);
  return *answerPage_;
}

AccountPanel& MainWindow::AddPanel() {
  // Each panel lives on the heap through a unique_ptr, so the `&panel` captured by the lambdas
  // below stays valid when panels_ grows. SignOutShown deletes the page, and with it the children
  // holding those lambdas, before erasing the panel.
  auto owned = std::make_unique<AccountPanel>();
  AccountPanel& panel = *owned;
  panel.page = new CardPage;
  pages_->addWidget(panel.page);
  // Commands sent while the page has no engine are dropped.
  const CommandPoster post = [&panel](EngineCommand command) {
    if (panel.engine) panel.engine->Post(std::move(command));
  };
  panel.views = new GameViews(*panel.page, post, context_.clock, panel.page);
  // Made without a plan list. The plan lists exist only once their page is first shown, and then
  // ListsBuilt hands them over.
  panel.nextCycle = new NextCycleView(
      nullptr, context_.clock, [&panel]() -> const EngineSession* { return panel.engine.get(); },
      panel.page);
  CardPage* page = panel.page;
  NextCycleView* nextCycle = panel.nextCycle;
  connect(page, &CardPage::ListsBuilt, nextCycle,
          [page, nextCycle] { nextCycle->ShowIn(page->Lists().plan, page->Lists().planSummary); });
  // Only the page shown can be right-clicked, so ClearShownLog clears the log that opened the
  // menu.
  connect(&page->Log(), &QWidget::customContextMenuRequested, this,
          [this, page](const QPoint& at) { logMenu_->popup(page->Log().mapToGlobal(at)); });
  // The statistics panel's messages go into the log with a Beijing time stamp, like system lines.
  connect(&page->Statistics(), &StatisticsPanel::Said, this, [this, page](const QString& text) {
    page->Log().appendPlainText(QString::fromStdString(FormatStamp(context_.clock->BeijingNow())) +
                                " " + text);
  });
  ConnectCardPage(panel);
  // The first page opens the advert at start-up; a later one opens it at once.
  if (!panels_.empty()) page->Advert().Open(AdvertPageUrl(context_.hosts), &context_.closing);
  panels_.push_back(std::move(owned));
  return panel;
}

void MainWindow::ShowPanel(AccountPanel& panel) {
  shown_ = &panel;
  // The page's own saved status text comes back into panel 1.
  pages_->setCurrentWidget(panel.page);
  status_[1]->setText(panel.status);
  // The third panel of the status bar counts down to the shown account's next cycle.
  for (const auto& other : panels_) {
    // Only the shown page's next-cycle view gets the countdown panel; the others get null, so they
    // cannot overwrite it.
    other->nextCycle->SetCountdown(other.get() == &panel ? status_[2] : nullptr);
  }
  // Updates the countdown at once rather than on its next tick.
  panel.nextCycle->Tick();
  ShowAccountStates();
}

AccountPanel* MainWindow::PanelOf(const EngineSession& engine) const {
  for (const auto& panel : panels_) {
    if (panel->engine.get() == &engine) return panel.get();
  }
  // An ending engine may have a null panel when its page was removed by signing out, so its late
  // lines go nowhere.
  for (const Ending& ending : ending_) {
    if (ending.engine.get() == &engine) return ending.panel;
  }
  return nullptr;
}

AccountPanel* MainWindow::PanelOf(const std::string& qq) const {
  for (const auto& panel : panels_) {
    // An empty qq never matches, so a page with no account is never found by account.
    if (!qq.empty() && panel->qq == qq) return panel.get();
  }
  return nullptr;
}

std::size_t MainWindow::AccountCount() const {
  // Counts only pages with an account signed in.
  return static_cast<std::size_t>(std::count_if(
      panels_.begin(), panels_.end(), [](const auto& panel) { return !panel->qq.empty(); }));
}

bool MainWindow::AnyEngine() const {
  // Includes engines still ending, so closeEvent waits for them as well.
  return !ending_.empty() || std::any_of(panels_.begin(), panels_.end(), [](const auto& panel) {
    return panel->engine != nullptr;
  });
}

void MainWindow::EndEngine(std::unique_ptr<EngineSession> engine, AccountPanel* panel,
                           std::function<void()> then) {
  // With no engine, `then` runs at once, before this returns.
  if (!engine) {
    if (then) then();
    return;
  }
  EngineSession* raw = engine.get();
  // The ending_ entry keeps the engine alive until it has stopped. The panel pointer lets its late
  // logs and snapshots still find their page.
  ending_.push_back({std::move(engine), panel, std::move(then)});
  raw->RequestQuit([this, raw] {
    // Queued again so the session is not destroyed from inside its own stopped callback.
    QMetaObject::invokeMethod(
        this,
        [this, raw] {
          const auto it = std::find_if(ending_.begin(), ending_.end(),
                                       [raw](const Ending& e) { return e.engine.get() == raw; });
          // The destructor may already have cleared ending_.
          if (it == ending_.end()) return;
          // Taken out before erase, which destroys the entry holding it.
          std::function<void()> then = std::move(it->then);
          ending_.erase(it);
          // While quitting, continuations are skipped, and the last engine to end calls close()
          // again, which closeEvent then accepts.
          if (quitting_) {
            if (!AnyEngine()) close();
            return;
          }
          if (then) then();
        },
        Qt::QueuedConnection);
  });
}

void MainWindow::ShowAccountStates() {
  if (tearingDown_) return;
  std::vector<AccountBar::Entry> entries;
  // The shown account's position among the entries, which skip pages without an account. With two
  // accounts and the second shown, this is 1.
  int current = 0;
  QString tip = windowTitle();
  for (const auto& panel : panels_) {
    const bool running = panel->engine && !panel->engine->IsPaused();
    panel->page->Stove().ShowRunning(running);
    // The tray shows the running state of the shown page only, and only as signed in once there
    // has been a login and that page has an engine.
    if (panel.get() == shown_) tray_->ShowRunning(running, loggedIn_ && panel->engine);
    if (panel->qq.empty()) continue;
    if (panel.get() == shown_) current = static_cast<int>(entries.size());
    AccountBar::Entry entry;
    entry.qq = panel->qq;
    if (panel->snapshot) entry.nick = QString::fromStdString(panel->snapshot->player.UserNick);
    entry.waitsForCode = panel->engine && prompts_.Waits(*panel->engine);
    entry.paused = !panel->engine || panel->engine->IsPaused();
    // Waiting for a code outranks paused, and paused outranks running. The tooltip gains one line
    // per account, e.g. "qq nick：运行中".
    const QString state = entry.waitsForCode ? "等待验证码" : entry.paused ? "已暂停" : "运行中";
    tip += "\n" + QString::fromStdString(entry.qq) +
           (entry.nick.isEmpty() ? QString() : " " + entry.nick) + "：" + state;
    entries.push_back(std::move(entry));
  }
  accountBar_->Show(entries, current);
  tray_->Icon()->setToolTip(tip);
}

void MainWindow::AskInTurn(const EngineSession& engine, std::function<void()> open) {
  // prompts_ takes the question, then the bar is refreshed so the account can show that it waits
  // for a code.
  prompts_.Ask(engine, std::move(open));
  ShowAccountStates();
}

void MainWindow::PromptClosed(const EngineSession& engine) {
  // The bar is refreshed only when prompts_ reports a change.
  if (!tearingDown_ && prompts_.Closed(engine)) ShowAccountStates();
}

void MainWindow::ForgetQuestion(const EngineSession& engine) {
  if (tearingDown_) return;
  prompts_.Forget(engine);
  ShowAccountStates();
}

void MainWindow::ConnectMenu() {
  connect(menu_.loginAction, &QAction::triggered, this, &MainWindow::OpenLogin);
  connect(menu_.addAccountAction, &QAction::triggered, this, &MainWindow::OpenAddAccount);
  connect(menu_.signOutAction, &QAction::triggered, this, &MainWindow::SignOutShown);
  connect(menu_.closeAction, &QAction::triggered, this, &QWidget::close);
  // Each settings entry acts on the account shown.
  connect(menu_.generalSettingsAction, &QAction::triggered, this,
          [this] { settings_.OpenGeneralSettings(Shown()); });
  connect(menu_.cardSetAction, &QAction::triggered, this, [this] { OpenCardSet(Shown()); });
  connect(menu_.cardNumbersAction, &QAction::triggered, this, [this] { OpenCardNumbers(Shown()); });
  connect(menu_.remoteAction, &QAction::triggered, this, [this] {
    auto* remote = new RemoteDialog(context_.dataFolder, nullptr, this);
    // remote.json was saved, so every live engine rebuilds its phone channels and answer page.
    connect(remote, &RemoteDialog::Saved, this, [this] {
      for (const auto& panel : panels_) {
        if (panel->engine) panel->engine->RemoteSettingsChanged();
      }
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

// Each button of an account's card page only sends a command to that account's engine (or opens
// what its menu opens) and returns at once; the outcome arrives with the engine's log and
// snapshot. Without an engine the commands go nowhere.
void MainWindow::ConnectCardPage(AccountPanel& panel) {
  // `command` is captured by value, and each click posts a copy of it. The connection ends with
  // its sender, a child of the page, so `&panel` is never used after the panel goes.
  const auto sends = [this, &panel](auto* sender, auto signal, auto command) {
    connect(sender, signal, this, [&panel, command] {
      if (panel.engine) panel.engine->Post(command);
    });
  };
  sends(panel.page, &CardPage::StoreClicked, commands::StoreTicked{});
  sends(panel.page, &CardPage::TakeClicked, commands::TakeTicked{});
  StoveGroup* stove = &panel.page->Stove();
  sends(stove, &StoveGroup::RefreshClicked, commands::Refresh{});
  sends(&panel.page->Player(), &PlayerLabels::DrawRequested, commands::Draw{});
  connect(stove, &StoveGroup::StartClicked, this, [this, &panel] { OnStartClicked(panel); });
  // The stove's settings buttons trigger the menu actions, so both ways run the same code for the
  // account shown.
  connect(stove, &StoveGroup::CardSetClicked, menu_.cardSetAction, &QAction::trigger);
  connect(stove, &StoveGroup::CardNumbersClicked, menu_.cardNumbersAction, &QAction::trigger);
}

void MainWindow::StartUp() {
  // AddPanel skips the advert for the first page, so it is opened here.
  panels_.front()->page->Advert().Open(AdvertPageUrl(context_.hosts), &context_.closing);
  CheckUpdate(false);
}

void MainWindow::CheckUpdate(bool asked) {
  // A check already under way absorbs a second request.
  if (checkingUpdate_) return;
  checkingUpdate_ = true;
  // The busy window shows only before the main window has appeared for the first time.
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
    // Without a manifest, a check the player asked for gets a message. Otherwise the login opens
    // after its delay if no account is signed in.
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
  // A version that differs opens the update dialog. The program ends when that dialog finishes, so
  // the window never shows and no login starts.
  if (!manifest.IsCurrent()) {
    auto* update = new UpdateDialog(context_, manifest, this);
    update->setAttribute(Qt::WA_DeleteOnClose);
    connect(update, &QDialog::finished, this, &MainWindow::EndProgram);
    update->open();
    return;
  }
  // The corner widget shows only when the manifest offers the other software.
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
  // The error text is added only when there is one.
  if (!error.empty()) line += "：" + QString::fromStdString(error);
  AddSystemLog(line + "。");
  ShowStatus(kManifestFailedStatus);
}

void MainWindow::ShowFirstTime() {
  if (shownOnce_) return;
  shownOnce_ = true;
  // Centred on the primary screen's free area, the first time only. Without a screen it shows
  // where it is.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
  }
  show();
  tray_->SetShown(true);
}

void MainWindow::EndProgram() {
  // Sets the shared closing flag, which the advert pane was also given, before the end is
  // requested.
  context_.closing = true;
  emit EndRequested();
}

void MainWindow::OpenLogin() {
  OpenLoginDialog(LoginPurpose::kReplaceShown);
}

void MainWindow::OpenAddAccount() {
  OpenLoginDialog(LoginPurpose::kAddAccount);
}

void MainWindow::OpenLoginDialog(LoginPurpose purpose) {
  loginTimer_->stop();
  loginPurpose_ = purpose;  // an open dialog signs in for the entry chosen last
  // Only one login dialog is open at a time: a second request raises it, and the purpose just set
  // applies when it is accepted.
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
  // The purpose is read when the dialog is accepted, so the last entry chosen decides.
  connect(login_, &QDialog::accepted, this, [this] { OnLoginConfirmed(*login_, loginPurpose_); });
  // WA_DeleteOnClose deletes the dialog, and this clears the pointer to it.
  connect(login_, &QObject::destroyed, this, [this] { login_ = nullptr; });
  connect(login_, &LoginDialog::ServiceUnanswered, this,
          [this](const QString& logLine, const QString& status) {
            AddSystemLog(logLine);
            ShowStatus(status);
          });
  login_->open();
}

// An account signed in already is shown, not signed in again; else the login gets a new page
// when one is added, or the page shown.
void MainWindow::OnLoginConfirmed(const LoginDialog& dialog, LoginPurpose purpose) {
  // Marks that a login has happened; start, the settings dialogs and the tray state wait for this.
  loggedIn_ = true;
  const std::string qq = dialog.Qq();
  AccountPanel* panel = PanelOf(qq);
  if (panel != nullptr && (panel->engine || panel->pendingLogin)) {
    ShowSignedIn(*panel, dialog.Cookie());
    return;
  }
  if (panel == nullptr) {
    // A new page is added only to add an account while the page shown already holds one; otherwise
    // the page shown is taken over.
    panel = purpose == LoginPurpose::kAddAccount && !Shown().qq.empty() ? &AddPanel() : &Shown();
  }
  panel->qq = qq;
  panel->page->Player().ShowQq(QString::fromStdString(qq));
  ShowPanel(*panel);
  LoadConfig(*panel);
  schedule_->Start();
  // The card tab shows only when the login plays cards. Otherwise no engine is made and the login
  // is handed over as it stands.
  gameTabs_->setTabVisible(0, dialog.PlayCard());
  if (!dialog.PlayCard()) {
    emit LoginHandedOver();
    return;
  }
  gameTabs_->setCurrentIndex(0);
  // A damaged settings file is reported, and the engine is made all the same.
  try {
    files_.LoadCardSet(qq, panel->cardSet);
    files_.LoadCardNum(qq, panel->cardNum);
  } catch (const SettingsError& e) {
    OpenMessage(this, kCaptionNotice, SettingsFileMessage(e, false), QMessageBox::Warning);
  }
  // The next-cycle view plans with the files just loaded, before the engine starts.
  panel->nextCycle->UseSettings(panel->cardSet, panel->cardNum);
  ReplaceEngine(*panel, qq, dialog.Cookie());
}

// The account plays on, or stays paused, as it was; its engine takes the new cookie, so that a
// sign-in after a lost session lets it go on at the next "开始".
void MainWindow::ShowSignedIn(AccountPanel& panel, const std::string& cookie) {
  // Reached only with an engine or a sign-in waiting, so without an engine pendingLogin holds a
  // value.
  if (panel.engine) {
    panel.engine->Post(commands::NewCookie{cookie});
  } else {
    panel.pendingLogin->second = cookie;
  }
  ShowPanel(panel);
  gameTabs_->setCurrentIndex(0);
  ShowStatus(QString("帐号%1已经登录，无需重复登录。").arg(QString::fromStdString(panel.qq)));
  emit LoginHandedOver();
}

// At most one engine per page: the old one is asked to quit, and the new one is made only once
// the old one has ended; the window goes on meanwhile.
void MainWindow::ReplaceEngine(AccountPanel& panel, const std::string& qq,
                               const std::string& cookie) {
  // Three cases: no engine and none ending, so make one now; an engine running, so end it and make
  // the new one afterwards; one already ending, so only the waiting sign-in is replaced. For
  // example, signing in twice before the old engine stops makes one engine, for the second
  // sign-in.
  const bool alreadyEnding = panel.pendingLogin.has_value();
  if (!panel.engine && !alreadyEnding) {
    CreateEngine(panel, qq, cookie);
    return;
  }
  panel.pendingLogin = std::make_pair(qq, cookie);  // a later login wins
  if (alreadyEnding) return;
  EndEngine(std::move(panel.engine), &panel, [this, &panel] {
    if (!panel.pendingLogin) return;  // signed out meanwhile
    const auto [nextQq, nextCookie] = *panel.pendingLogin;
    panel.pendingLogin.reset();
    CreateEngine(panel, nextQq, nextCookie);
  });
}

void MainWindow::CreateEngine(AccountPanel& panel, const std::string& qq,
                              const std::string& cookie) {
  // The views, the plan and the snapshot of the previous engine are dropped before the new one
  // fills them.
  panel.views->Clear();
  panel.nextCycle->Clear();
  panel.snapshot.reset();  // the lists of the settings dialog are the new account's
  if (makeEngine_) {
    // A factory that throws, or none at all, leaves the page without an engine; the login is
    // handed over either way.
    try {
      panel.engine = makeEngine_(qq, cookie);
    } catch (const std::exception& e) {
      OpenMessage(this, kCaptionNotice, QString::fromUtf8(e.what()), QMessageBox::Warning);
    }
  }
  ShowAccountStates();
  emit LoginHandedOver();
}

void MainWindow::SignOutShown() {
  AccountPanel& panel = Shown();
  if (panel.qq.empty()) return;
  // Decided before anything changes: signing out the last account keeps its page.
  const bool last = AccountCount() == 1;
  // A sign-in waiting for this page's old engine to end is called off.
  panel.pendingLogin.reset();
  // Engines of this page that are still ending lose their continuation. Unless this page stays,
  // their panel pointer is cleared, because the page is deleted below.
  for (Ending& ending : ending_) {
    if (ending.panel != &panel) continue;
    ending.then = {};
    if (!last) ending.panel = nullptr;
  }
  // When the page stays, its ending engine keeps the page, so late lines still reach it.
  EndEngine(std::move(panel.engine), last ? &panel : nullptr);
  if (last) {
    // The page stays, empty, as before the first sign-in.
    panel.qq.clear();
    panel.status.clear();
    panel.page->Player().ShowQq({});
    panel.views->Clear();
    panel.nextCycle->Clear();
    panel.snapshot.reset();
    ShowPanel(panel);
    return;
  }
  const auto at = std::find_if(panels_.begin(), panels_.end(),
                               [&](const auto& owned) { return owned.get() == &panel; });
  const std::size_t index = static_cast<std::size_t>(at - panels_.begin());
  // At once, not later: the page's timers and views reach the panel, which goes now.
  pages_->removeWidget(panel.page);
  delete panel.page;
  panels_.erase(at);
  // Shows the page that took the removed one's place, or the new last one. Removing index 2 of
  // three leaves two, and min(2, 1) shows index 1.
  ShowPanel(*panels_[std::min(index, panels_.size() - 1)]);
}

void MainWindow::LoadConfig(AccountPanel& panel) {
  try {
    files_.LoadConfig(panel.qq, panel.config);
  } catch (const SettingsError& e) {
    OpenMessage(this, kCaptionNotice, SettingsFileMessage(e, false), QMessageBox::Warning);
  }
}

void MainWindow::OnStartClicked(AccountPanel& panel) {
  // Nothing happens before a login or without an engine.
  if (!loggedIn_ || !panel.engine) return;
  // The account is copied, so the chain below finds it anew and stops if the page is gone.
  const std::string qq = panel.qq;
  const MissingSettings missing = MissingCardSettings(files_, qq);
  if (missing.Any()) {
    // A settings dialog already open is raised instead of a second notice.
    if (settings_.RaiseOpen()) return;
    QMessageBox* notice = OpenMessage(this, kCaptionNotice, StartNotice(missing));
    connect(notice, &QMessageBox::finished, this, [this, qq] { ContinueStart(qq); });
    return;
  }
  // Otherwise the button toggles between start and stop.
  if (panel.engine->IsPaused()) {
    panel.engine->Start();
  } else {
    panel.engine->Stop();
  }
  panel.nextCycle->Tick();
  ShowAccountStates();
}

// One step of a first start: the next missing dialog, or the engine once none is missing. The
// account signed out meanwhile ends the chain.
void MainWindow::ContinueStart(const std::string& qq) {
  AccountPanel* panel = PanelOf(qq);
  if (panel == nullptr || !panel->engine) return;
  const MissingSettings missing = MissingCardSettings(files_, qq);
  if (!missing.Any()) {
    if (panel->engine->IsPaused()) {
      panel->engine->Start();
      ShowAccountStates();
    }
    return;
  }
  // The card set comes first, then the numbers. With both missing: notice, card-set dialog
  // accepted, this again, numbers dialog accepted, this again, then the engine starts. Cancelling
  // a dialog ends the chain with a status line.
  QDialog* dialog = missing.cardSet ? OpenCardSet(*panel) : OpenCardNumbers(*panel);
  // Null means no dialog could open, as before a login.
  if (dialog == nullptr) return;
  connect(dialog, &QDialog::accepted, this, [this, qq] { ContinueStart(qq); });
  connect(dialog, &QDialog::rejected, this, &MainWindow::SayStillPaused);
}

void MainWindow::SayStillPaused() {
  ShowStatus(kStillPaused);
  AddSystemLog("[系统]" + kStillPaused);
}

void MainWindow::ClearShownLog() {
  Shown().page->Log().clear();
}

void MainWindow::ClearLogs() {
  for (const auto& panel : panels_) panel->page->Log().clear();
}

void MainWindow::AddLog(const QString& line) {
  // System lines go to the page shown. The overloads below route by engine or by account and drop
  // the line when no page matches.
  Shown().page->Log().appendPlainText(line);
}

void MainWindow::AddLog(const EngineSession& from, const QString& line) {
  if (AccountPanel* panel = PanelOf(from)) panel->page->Log().appendPlainText(line);
}

void MainWindow::AddLog(const std::string& qq, const QString& line) {
  if (AccountPanel* panel = PanelOf(qq)) panel->page->Log().appendPlainText(line);
}

void MainWindow::AddLedgerRow(const std::string& qq, const LedgerRow& row) {
  if (AccountPanel* panel = PanelOf(qq)) panel->page->Statistics().AddRow(row);
}

void MainWindow::ShowStatus(const QString& text) {
  // Kept on the page, so ShowPanel can restore it when the page is shown again.
  Shown().status = text;
  status_[1]->setText(text);
}

void MainWindow::ShowStatus(const EngineSession& from, const QString& text) {
  AccountPanel* panel = PanelOf(from);
  if (panel == nullptr) return;
  panel->status = text;
  // Another page's status is kept on that page and shows once the page is shown.
  if (panel == shown_) status_[1]->setText(text);
}

void MainWindow::ShowRemoteProblem(const QString& problem) {
  // A panel the engine's status never covers; the cut in the middle keeps the fault's place.
  QLabel* panel = status_[kRemotePanel];
  // The text room is the fixed width less the frame and the margin on both sides.
  const int room = kStatusWidths[kRemotePanel] - 2 * panel->frameWidth() - panel->margin() * 2;
  panel->setText(panel->fontMetrics().elidedText(problem, Qt::ElideMiddle, room));
  panel->setToolTip(problem);
}

void MainWindow::ShowTrayTip(const QString& title, const QString& text) {
  tray_->ShowBalloon(title, text);
}

void MainWindow::ShowTrayTip(const EngineSession& from, const QString& title, const QString& text) {
  const AccountPanel* panel = PanelOf(from);
  if (panel == nullptr) return;
  const bool several = AccountCount() > 1;
  // The account is added to the title only when several are signed in.
  tray_->ShowBalloon(several ? title + "（" + QString::fromStdString(panel->qq) + "）" : title,
                     text);
}

void MainWindow::ShowAccount(const EngineSession& engine) {
  AccountPanel* panel = PanelOf(engine);
  // Only a live engine can switch the page shown; an ending engine's request is ignored.
  if (panel != nullptr && panel != shown_ && panel->engine.get() == &engine) ShowPanel(*panel);
}

void MainWindow::ShowSnapshot(std::shared_ptr<const EngineSnapshot> snapshot) {
  // The overload without an engine fills the page shown.
  if (!snapshot) return;
  AccountPanel& panel = Shown();
  panel.snapshot = snapshot;
  panel.views->Show(*snapshot);
  panel.nextCycle->Show(snapshot);
}

void MainWindow::ShowSnapshot(const EngineSession& from,
                              std::shared_ptr<const EngineSnapshot> snapshot) {
  AccountPanel* panel = PanelOf(from);
  // Snapshots from an engine that is ending, or has been replaced, are dropped.
  if (!snapshot || panel == nullptr || panel->engine.get() != &from) return;
  const bool nickChanged =
      !panel->snapshot || panel->snapshot->player.UserNick != snapshot->player.UserNick;
  panel->snapshot = snapshot;
  panel->views->Show(*snapshot);
  panel->nextCycle->Show(snapshot);
  // The account bar and the tray tooltip show the nickname, so they are refreshed when it changes.
  if (nickChanged) ShowAccountStates();
}

bool MainWindow::ArmBossKey(QKeyCombination key) {
  // The result tells the settings dialog whether the key was armed. Only an armed key hides the
  // window and the tray icon.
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
  // Hiding is deferred to the event loop, after the minimise has been handled.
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
  // While the boss key has hidden the tray icon, a restore request leaves the window hidden.
  if (!tray_->IsShown()) return;
  showNormal();
  raise();
  activateWindow();
}

// The window asks the engine to quit and closes once it has stopped: a transfer under way is
// aborted, so that is a moment, and the window is already gone from the screen.
void MainWindow::closeEvent(QCloseEvent* event) {
  // The first close with engines running hides the window, sets quitting_ and ends them all.
  // EndEngine calls close() again once none remain, and that call is accepted. A close in between
  // is ignored.
  context_.closing = true;
  bossKey_->Disarm();
  tray_->SetShown(false);
  if (!quitting_ && AnyEngine()) {
    quitting_ = true;
    event->ignore();
    hide();
    // Every account's engine at once; the window closes when the last has stopped.
    for (const auto& panel : panels_) EndEngine(std::move(panel->engine), panel.get());
    return;
  }
  if (AnyEngine()) {  // still ending
    event->ignore();
    return;
  }
  event->accept();
  emit EndRequested();
}

PowerService* MainWindow::Power() const {
  return context_.power;
}

StatisticsPanel& MainWindow::Statistics(const std::string& qq) const {
  const AccountPanel* panel = PanelOf(qq);
  // An unknown account falls back to the statistics of the page shown.
  return (panel != nullptr ? *panel : Shown()).page->Statistics();
}

void MainWindow::AddSystemLog(const QString& text) {
  AddLog(QString::fromStdString(FormatStamp(context_.clock->BeijingNow())) + " " + text);
}

void MainWindow::PlaySound(const QString& path) {
  sound_->Play(path);
}

QDialog* MainWindow::OpenCardSet(AccountPanel& panel) {
  // Before any login there is no dialog; null tells ContinueStart to stop.
  return loggedIn_ ? settings_.OpenCardSet(panel) : nullptr;
}

QDialog* MainWindow::OpenCardNumbers(AccountPanel& panel) {
  return loggedIn_ ? settings_.OpenCardNumbers(panel) : nullptr;
}

}  // namespace vandri::app
