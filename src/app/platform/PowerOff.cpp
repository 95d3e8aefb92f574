#include "app/platform/PowerOff.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>

namespace vandri::app {

void RequestPowerOff() {
  QDBusMessage call =
      QDBusMessage::createMethodCall("org.freedesktop.login1", "/org/freedesktop/login1",
                                     "org.freedesktop.login1.Manager", "PowerOff");
  call << false;  // not interactive: no password dialog of the desktop
  QDBusConnection::systemBus().asyncCall(call);
}

}  // namespace vandri::app
