#pragma once

#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace vandri::app {

class InWindowNotice;

// The window's tray icon `SysTray` with its menu `TrayMenu` ("显示主窗口", "开始" or "停止",
// "退出"), and every balloon of the program. Where the desktop has no tray, balloons go to the
// desktop's notification service over D-Bus, and where that fails too they show inside the
// window, so that no message and no window is ever lost.
class TrayIcon : public QObject {
  Q_OBJECT
 public:
  enum class Route { kTray, kDesktop, kWindow };

  TrayIcon(QWidget* window, InWindowNotice* notice);

  // True when the icon is shown in a tray that the desktop provides.
  bool InTray() const;
  // Shows or removes the icon (the boss key removes it).
  void SetShown(bool shown);
  bool IsShown() const { return shown_; }

  // A balloon with the information icon, for 10 s.
  void ShowBalloon(const QString& title, const QString& text);
  // Where the last balloon went, for the window's own tests.
  Route LastRoute() const { return lastRoute_; }

  QSystemTrayIcon* Icon() const { return icon_; }

  // The menu's second entry: "停止" while the account shown plays, else "开始"; greyed while no
  // engine plays for it.
  void ShowRunning(bool running, bool enabled);

 signals:
  // A left click or double click on the icon, "显示主窗口", or a click on its balloon.
  void RestoreRequested();
  // The menu's "开始" or "停止".
  void StartStopRequested();
  // The menu's "退出".
  void QuitRequested();

 private:
  void ShowOnDesktop(const QString& title, const QString& text);

  QWidget* window_;
  InWindowNotice* notice_;
  QSystemTrayIcon* icon_;
  QMenu* menu_;
  QAction* startStop_;
  bool shown_ = false;
  Route lastRoute_ = Route::kTray;
};

}  // namespace vandri::app
