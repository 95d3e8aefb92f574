#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/settings/PowerService.h"

namespace vandri::app {

// Where power-off is asked for: the bus and service of logind, then the fallback command line.
struct PowerRoute {
  QDBusConnection bus;
  QString service;
  QStringList fallback;
};
// The system's logind, then `systemctl poweroff`; a test points a route at something harmless.
PowerRoute SystemPowerRoute();

// Closing the program and powering the computer off on a Linux desktop. Power-off asks
// systemd-logind over D-Bus first, without a password prompt; when logind refuses or is not
// there, it runs `systemctl poweroff` (a fixed argument list, no shell). A refusal of both
// leaves the program running and writes one log line. Nothing here waits.
class SystemPower : public QObject, public PowerService {
  Q_OBJECT
 public:
  SystemPower(std::function<void()> closeProgram, std::function<void(const QString&)> log,
              PowerRoute route = SystemPowerRoute(), QObject* parent = nullptr);

  void CloseProgram() override;
  void PowerOff() override;

 signals:
  // After the refusal's log line: the computer stays on.
  void Refused();

 private:
  void RunFallback();
  void Refuse(const QString& why);

  std::function<void()> closeProgram_;
  std::function<void(const QString&)> log_;
  PowerRoute route_;
};

}  // namespace vandri::app
