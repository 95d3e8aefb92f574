#pragma once

#include <QDialog>
#include <QMainWindow>
#include <QPointer>
#include <memory>
#include <optional>
#include <string>

#include "app/main/AnnouncedPower.h"
#include "app/main/EngineSession.h"
#include "app/main/MainMenu.h"
#include "app/main/UpdateCheck.h"
#include "core/engine/EngineSnapshot.h"
#include "core/settings/PowerService.h"
#include "core/settings/SettingsFiles.h"
#include "core/settings/SettingsRecords.h"

class QLabel;
class QMenu;
class QTabWidget;
class QTimer;

namespace vandri::app {

struct AppContext;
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

// The main window "QQ魔法Vandri": start-up (update check, then login), the signed-in account's
// settings and engine, the log pane, the status bar, the tray icon and the boss key.
class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  MainWindow(AppContext& context, EngineFactory makeEngine, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The start-up: the advert page and the update check. The window shows itself once the
  // check has passed.
  void StartUp();

  // What the engine's host hands over, on the GUI thread.
  void AddLog(const QString& line);
  void ShowStatus(const QString& text);
  void ShowTrayTip(const QString& title, const QString& text);
  void ShowSnapshot(std::shared_ptr<const EngineSnapshot> snapshot);

  // The boss key from the settings dialog's "隐"; true when the window is hidden now (the
  // dialog then closes as if confirmed).
  bool ArmBossKey(QKeyCombination key);

  // "用户登录": the login dialog, or the open one to the front.
  void OpenLogin();
  // A second start of the program on this data folder: the window comes back to the front (out
  // of the tray too), unless the boss key hides it.
  void RaiseToFront();
  // A line of the program's own (not the engine's), with the time stamp.
  void AddSystemLog(const QString& text);
  void PlaySound(const QString& path);

  // Closing the program and powering off, for the prompt and the scheduled close; may be null.
  PowerService* Power() const;
  // The statistics on "统计&日志", for the signed-in account's ledger.
  StatisticsPanel& Statistics() const;

 signals:
  // The program is to end (an unreadable manifest, a forced update, "关闭软件").
  void EndRequested();
  void LoginHandedOver();

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // The settings dialogs: the card ones when signed in, the general one once a QQ is known.
  // The card ones return the dialog they opened, or null when none opened.
  void OpenGeneralSettings();
  QDialog* OpenCardSet();
  QDialog* OpenCardNumbers();
  // "开始" and "停止"; without the card settings a notice names them, their dialogs open one
  // after the other, and the engine starts once the last is confirmed.
  void OnStartClicked();
  void ContinueStart(const std::string& qq);
  void SayStillPaused();
  // `asked`: from the menu, where the player hears the outcome whatever it is.
  void CheckUpdate(bool asked);
  void ClearLog();  // "清理日志"
  void ConnectMenu();
  void ConnectCardPage();
  void OnManifest(const ManifestOutcome<UpdateManifest>& outcome, bool asked);
  void ReportUnreadableManifest(const std::string& error);
  void ShowFirstTime();
  void OnLoginConfirmed(const LoginDialog& dialog);
  void ReplaceEngine(const std::string& qq, const std::string& cookie);
  void CreateEngine(const std::string& qq, const std::string& cookie);
  void LoadConfig();
  // Saves a confirmed record through the engine's store (or the file) and tells the engine;
  // false after a message when the file could not be written.
  bool SaveCardSet(const TCardSet& record);
  bool SaveCardNum(const TCardNum& record);
  bool SaveConfig(const TConfig& record);
  // The open settings dialog comes to the front instead of a second one opening.
  bool RaiseSettingsDialog();
  void RestoreFromTray();
  void EndProgram();

  AppContext& context_;
  EngineFactory makeEngine_;
  SettingsFiles files_;
  TConfig config_;
  TCardSet cardSet_;
  TCardNum cardNum_;
  std::unique_ptr<EngineSession> engine_;
  std::optional<std::pair<std::string, std::string>> pendingLogin_;  // qq, cookie
  bool quitting_ = false;
  bool loggedIn_ = false;
  bool shownOnce_ = false;
  bool checkingUpdate_ = false;
  QTabWidget* gameTabs_;
  CardPage* cardPage_;
  MainMenu menu_;
  GameViews* views_;
  NextCycleView* nextCycle_;
  QLabel* status_[5] = {};
  QTimer* loginTimer_;
  QMenu* logMenu_;
  InWindowNotice* notice_;
  TrayIcon* tray_;
  BossKey* bossKey_;
  FarmOffer* farm_;
  BusyWindow* busy_ = nullptr;
  LoginDialog* login_ = nullptr;
  std::shared_ptr<const EngineSnapshot> snapshot_;
  // The scheduled close, told to the phone first.
  AnnouncedPower schedulePower_;
  ScheduledClose* schedule_;
  SoundPlayer* sound_;
  QPointer<QDialog> settingsDialog_;

  // What the window's tests look at beyond its widgets.
  friend struct MainWindowProbe;
};

}  // namespace vandri::app
