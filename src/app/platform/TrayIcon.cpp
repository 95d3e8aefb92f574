#include "app/platform/TrayIcon.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QSystemTrayIcon>
#include <QWidget>

#include "app/platform/InWindowNotice.h"

namespace vandri::app {
namespace {

constexpr int kBalloonMs = 10000;

}  // namespace

TrayIcon::TrayIcon(QWidget* window, InWindowNotice* notice)
    : QObject(window), window_(window), notice_(notice), icon_(new QSystemTrayIcon(this)) {
  icon_->setIcon(window->windowIcon());
  icon_->setToolTip(window->windowTitle());
  connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason why) {
    if (why == QSystemTrayIcon::DoubleClick) emit RestoreRequested();
  });
  connect(icon_, &QSystemTrayIcon::messageClicked, this, &TrayIcon::RestoreRequested);
}

bool TrayIcon::InTray() const {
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
  lastRoute_ = Route::kDesktop;
  QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.Notifications",
                                                     "/org/freedesktop/Notifications",
                                                     "org.freedesktop.Notifications", "Notify");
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
