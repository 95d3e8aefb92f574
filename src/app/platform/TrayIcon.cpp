/*
 * Builds the window's tray icon and its three-entry context menu, turns clicks on them into the
 * restore, start/stop and quit signals, and routes every balloon. ShowBalloon uses the tray when
 * InTray holds. Otherwise ShowOnDesktop asks the session bus's notification service. An
 * unconnected bus or an error reply puts the notice into the window through InWindowNotice.
 * lastRoute_ records where each balloon went, and a failed desktop answer later changes it to the
 * window.
 */
#include "app/platform/TrayIcon.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

#include "app/platform/InWindowNotice.h"

namespace vandri::app {
namespace {

constexpr int kBalloonMs = 10000;

}  // namespace

// The tray object and the menu both end with the window: the first through this object, which is
// the window's child, the second as the window's own child.
TrayIcon::TrayIcon(QWidget* window, InWindowNotice* notice)
    : QObject(window),
      window_(window),
      notice_(notice),
      icon_(new QSystemTrayIcon(this)),
      menu_(new QMenu(window)) {
  icon_->setIcon(window->windowIcon());
  icon_->setToolTip(window->windowTitle());
  menu_->setObjectName("TrayMenu");
  QAction* show = menu_->addAction("显示主窗口");
  show->setObjectName("TrayShowAction");
  startStop_ = menu_->addAction(QString());
  startStop_->setObjectName("TrayStartAction");
  menu_->addSeparator();
  QAction* quit = menu_->addAction("退出");
  quit->setObjectName("TrayQuitAction");
  // Gives the second entry its first text and greys it out until a later ShowRunning enables it.
  ShowRunning(false, false);
  icon_->setContextMenu(menu_);
  connect(show, &QAction::triggered, this, &TrayIcon::RestoreRequested);
  connect(startStop_, &QAction::triggered, this, &TrayIcon::StartStopRequested);
  connect(quit, &QAction::triggered, this, &TrayIcon::QuitRequested);
  // One click, as Linux desktops have it; the double click of old does the same.
  connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason why) {
    if (why == QSystemTrayIcon::Trigger || why == QSystemTrayIcon::DoubleClick) {
      emit RestoreRequested();
    }
  });
  connect(icon_, &QSystemTrayIcon::messageClicked, this, &TrayIcon::RestoreRequested);
}

void TrayIcon::ShowRunning(bool running, bool enabled) {
  startStop_->setText(running ? "停止" : "开始");
  startStop_->setEnabled(enabled);
}

bool TrayIcon::InTray() const {
  // shown_ alone is not enough: the icon counts as being in a tray only if the desktop offers a
  // tray and Qt also reports the icon visible.
  return shown_ && QSystemTrayIcon::isSystemTrayAvailable() && icon_->isVisible();
}

void TrayIcon::SetShown(bool shown) {
  shown_ = shown;
  icon_->setVisible(shown);
}

void TrayIcon::ShowBalloon(const QString& title, const QString& text) {
  if (InTray()) {
    lastRoute_ = Route::kTray;
    icon_->showMessage(title, text, QSystemTrayIcon::Information, kBalloonMs);
    return;
  }
  ShowOnDesktop(title, text);
}

// org.freedesktop.Notifications.Notify, asked without waiting: the answer (or its absence)
// arrives as a signal, and only a failure brings the notice into the window.
void TrayIcon::ShowOnDesktop(const QString& title, const QString& text) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    lastRoute_ = Route::kWindow;
    notice_->Show(title, text, kBalloonMs);
    return;
  }
  // This is set before the answer comes, so it can say kDesktop for a notice that later fails; an
  // error reply then overwrites it with kWindow.
  lastRoute_ = Route::kDesktop;
  QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.Notifications",
                                                     "/org/freedesktop/Notifications",
                                                     "org.freedesktop.Notifications", "Notify");
  // The arguments follow the Notify signature: application name, 0 so that no earlier notice is
  // replaced, icon name, summary, body, no actions, no hints, and the timeout in milliseconds.
  call << window_->windowTitle() << 0u << QString("dialog-information") << title << text
       << QStringList() << QVariantMap() << kBalloonMs;
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, title, text](QDBusPendingCallWatcher* done) {
            if (done->isError()) {
              lastRoute_ = Route::kWindow;
              notice_->Show(title, text, kBalloonMs);
            }
            done->deleteLater();
          });
}

}  // namespace vandri::app
