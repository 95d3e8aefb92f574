#pragma once

#include <QDialog>
#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/main/AccountPanel.h"
#include "app/main/AccountSettings.h"
#include "app/main/AnnouncedPower.h"
#include "app/main/EngineSession.h"
#include "app/main/MainMenu.h"
#include "app/main/PromptTurns.h"
#include "app/main/UpdateCheck.h"
#include "core/engine/CatalogueCache.h"
#include "core/engine/EngineSnapshot.h"
#include "core/remote/AnswerPageHub.h"
#include "core/settings/PowerService.h"
#include "core/settings/SettingsFiles.h"
#include "core/settings/SettingsRecords.h"

class QLabel;
class QMenu;
class QStackedWidget;
class QTabWidget;
class QTimer;

namespace vandri {
struct LedgerRow;
}

namespace vandri::app {

struct AppContext;
class AccountBar;
class BossKey;
class BusyWindow;
class CardPage;
class FarmOffer;
class GameViews;
class InWindowNotice;
class ScheduledClose;
class SoundPlayer;
class StatisticsPanel;
class LoginDialog;
class NextCycleView;
class TrayIcon;

// The main window "QQ魔法Vandri": start-up (update check, then login), the signed-in accounts'
// settings and engines, each with a card page of its own under the account bar, the status
// bar, the tray icon and the boss key. The menus, the buttons and the settings dialogs act on
// the account shown.
class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  MainWindow(AppContext& context, EngineFactory makeEngine, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The start-up: the advert page and the update check. The window shows itself once the
  // check has passed.
  void StartUp();

  // What an engine's host hands over, on the GUI thread, for the account of `from`; an engine
  // that has been signed out is not heard any more.
  void AddLog(const EngineSession& from, const QString& line);
  void ShowStatus(const EngineSession& from, const QString& text);
  void ShowSnapshot(const EngineSession& from, std::shared_ptr<const EngineSnapshot> snapshot);
  // A balloon for the account of `from`: with several accounts its title names the account.
  void ShowTrayTip(const EngineSession& from, const QString& title, const QString& text);
  // The page of the account of `engine` comes to the front (its prompt opens).
  void ShowAccount(const EngineSession& engine);
  // A line of account `qq`'s own records (its ledger and log file) for its log pane, and an
  // event its ledger has kept, for its statistics; nothing once the account has gone.
  void AddLog(const std::string& qq, const QString& line);
  void AddLedgerRow(const std::string& qq, const LedgerRow& row);
  // The same for the account shown.
  void AddLog(const QString& line);
  void ShowStatus(const QString& text);
  void ShowTrayTip(const QString& title, const QString& text);
  void ShowSnapshot(std::shared_ptr<const EngineSnapshot> snapshot);
  // Why remote.json gives no remote side, in the status bar until it does (an empty text): cut
  // to the panel, whole in its tool tip.
  void ShowRemoteProblem(const QString& problem);
  // An engine paused or started: every start button, the account bar, the tray's tool tip and
  // its menu say so, as the engines themselves tell.
  void ShowAccountStates();

  // The verification prompts of every account, one at a time (see PromptTurns); the account
  // bar marks the accounts whose question waits.
  void AskInTurn(const EngineSession& engine, std::function<void()> open);
  void PromptClosed(const EngineSession& engine);
  void ForgetQuestion(const EngineSession& engine);
  // The accounts signed in now.
  std::size_t AccountCount() const;

  // What the engines of every account share: one read of the catalogues, one answer page.
  CatalogueCache& Catalogues() { return catalogues_; }
  AnswerPageHub& AnswerPage(Clock& clock);

  // The boss key from the settings dialog's "隐"; true when the window is hidden now (the
  // dialog then closes as if confirmed).
  bool ArmBossKey(QKeyCombination key);

  // "用户登录": the login dialog, or the open one to the front; the account it signs in takes
  // the place of the one shown.
  void OpenLogin();
  // "添加帐号": the login dialog for one more account.
  void OpenAddAccount();
  // "退出帐号": the account shown is signed out; its engine ends without the window waiting.
  void SignOutShown();
  // A second start of the program on this data folder: the window comes back to the front (out
  // of the tray too), unless the boss key hides it.
  void RaiseToFront();
  // A line of the program's own (not the engine's), with the time stamp.
  void AddSystemLog(const QString& text);
  void PlaySound(const QString& path);

  // Closing the program and powering off, for the prompt and the scheduled close; may be null.
  PowerService* Power() const;
  // The statistics on "统计&日志" of account `qq` (of the account shown when none has it).
  StatisticsPanel& Statistics(const std::string& qq) const;

 signals:
  // The program is to end (an unreadable manifest, a forced update, "关闭软件").
  void EndRequested();
  void LoginHandedOver();

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // Which account a confirmed login is for.
  enum class LoginPurpose { kReplaceShown, kAddAccount };
  // An engine that has been asked to quit, kept until it says it has stopped; `then` runs
  // after that, unless the window is closing.
  struct Ending {
    std::unique_ptr<EngineSession> engine;
    AccountPanel* panel;  // whose log its last lines go to; null once the panel is gone
    std::function<void()> then;
  };

  AccountPanel& Shown() const { return *shown_; }
  AccountPanel* PanelOf(const EngineSession& engine) const;
  AccountPanel* PanelOf(const std::string& qq) const;
  AccountPanel& AddPanel();
  void ShowPanel(AccountPanel& panel);
  // Quits `engine` without waiting; `then` runs on the GUI thread once it has stopped.
  void EndEngine(std::unique_ptr<EngineSession> engine, AccountPanel* panel,
                 std::function<void()> then = {});
  bool AnyEngine() const;
  void OpenLoginDialog(LoginPurpose purpose);

  // The card settings dialogs of an account once signed in: the dialog they opened, or null
  // when none opened.
  QDialog* OpenCardSet(AccountPanel& panel);
  QDialog* OpenCardNumbers(AccountPanel& panel);
  // "开始" and "停止"; without the card settings a notice names them, their dialogs open one
  // after the other, and the engine starts once the last is confirmed.
  void OnStartClicked(AccountPanel& panel);
  void ContinueStart(const std::string& qq);
  void SayStillPaused();
  // `asked`: from the menu, where the player hears the outcome whatever it is.
  void CheckUpdate(bool asked);
  void ClearShownLog();  // "清理日志"
  void ClearLogs();      // the scheduled log clean: every account's
  void ConnectMenu();
  void ConnectCardPage(AccountPanel& panel);
  void OnManifest(const ManifestOutcome<UpdateManifest>& outcome, bool asked);
  void ReportUnreadableManifest(const std::string& error);
  void ShowFirstTime();
  void OnLoginConfirmed(const LoginDialog& dialog, LoginPurpose purpose);
  void ShowSignedIn(AccountPanel& panel, const std::string& cookie);
  void ReplaceEngine(AccountPanel& panel, const std::string& qq, const std::string& cookie);
  void CreateEngine(AccountPanel& panel, const std::string& qq, const std::string& cookie);
  void LoadConfig(AccountPanel& panel);
  void RestoreFromTray();
  void EndProgram();

  AppContext& context_;
  EngineFactory makeEngine_;
  SettingsFiles files_;
  AccountSettings settings_;
  // Before the accounts, so that their engines are gone before what they share.
  CatalogueCache catalogues_;
  std::unique_ptr<AnswerPageHub> answerPage_;
  std::vector<std::unique_ptr<AccountPanel>> panels_;  // in the order they signed in
  AccountPanel* shown_ = nullptr;
  std::vector<Ending> ending_;
  PromptTurns prompts_;
  bool quitting_ = false;
  bool tearingDown_ = false;
  bool loggedIn_ = false;
  bool shownOnce_ = false;
  bool checkingUpdate_ = false;
  QTabWidget* gameTabs_;
  AccountBar* accountBar_;
  QStackedWidget* pages_;
  MainMenu menu_;
  QLabel* status_[5] = {};
  QTimer* loginTimer_;
  LoginPurpose loginPurpose_ = LoginPurpose::kReplaceShown;
  QMenu* logMenu_;
  InWindowNotice* notice_;
  TrayIcon* tray_;
  BossKey* bossKey_;
  FarmOffer* farm_;
  BusyWindow* busy_ = nullptr;
  LoginDialog* login_ = nullptr;
  // The scheduled close, told to the phone first.
  AnnouncedPower schedulePower_;
  ScheduledClose* schedule_;
  SoundPlayer* sound_;

  // What the window's tests look at beyond its widgets.
  friend struct MainWindowProbe;
};

}  // namespace vandri::app
