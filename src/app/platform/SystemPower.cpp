/*
 * Carries out PowerService's two requests: closing the program through the given callback, and
 * powering off in up to two steps. PowerOff asks the route's logind service over its bus without
 * waiting. An unconnected bus or an error reply hands over to RunFallback, which starts the
 * route's command line as a child process. A failure at that step ends in Refuse, which writes one
 * log line and emits Refused; a success needs no answer, because the computer goes down.
 */
#include "app/platform/SystemPower.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QProcess>

namespace vandri::app {

PowerRoute SystemPowerRoute() {
  return {QDBusConnection::systemBus(),
          QStringLiteral("org.freedesktop.login1"),
          {QStringLiteral("systemctl"), QStringLiteral("poweroff")}};
}

SystemPower::SystemPower(std::function<void()> closeProgram,
                         std::function<void(const QString&)> log, PowerRoute route, QObject* parent)
    : QObject(parent),
      closeProgram_(std::move(closeProgram)),
      log_(std::move(log)),
      route_(std::move(route)) {}

void SystemPower::CloseProgram() {
  // With no callback set, closing the program does nothing.
  if (closeProgram_) closeProgram_();
}

void SystemPower::PowerOff() {
  // Without a bus no answer would ever come back to fall back on.
  if (!route_.bus.isConnected()) {
    RunFallback();
    return;
  }
  QDBusMessage call = QDBusMessage::createMethodCall(route_.service, "/org/freedesktop/login1",
                                                     "org.freedesktop.login1.Manager", "PowerOff");
  call << false;  // not interactive: no password dialog of the desktop
  // The watcher is parented to this object, so it goes with it if no answer ever comes; once an
  // answer arrives, it deletes itself later.
  auto* watcher = new QDBusPendingCallWatcher(route_.bus.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this](QDBusPendingCallWatcher* finished) {
            finished->deleteLater();
            if (finished->isError()) RunFallback();
          });
}

void SystemPower::RunFallback() {
  // An empty command list leaves nothing more to try, so the refusal is logged without a reason.
  if (route_.fallback.isEmpty()) {
    Refuse(QString());
    return;
  }
  auto* process = new QProcess(this);
  process->setProgram(route_.fallback.front());
  process->setArguments(route_.fallback.mid(1));
  // Merging the channels puts the command's error text into readAll(), which the finished handler
  // turns into the refusal's reason.
  process->setProcessChannelMode(QProcess::MergedChannels);
  connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart) return;  // the others end in finished()
    process->deleteLater();
    Refuse(process->errorString());
  });
  connect(process, &QProcess::finished, this,
          [this, process](int exitCode, QProcess::ExitStatus status) {
            process->deleteLater();
            if (status == QProcess::NormalExit && exitCode == 0) return;
            Refuse(QString::fromLocal8Bit(process->readAll()).trimmed());
          });
  process->start();
}

void SystemPower::Refuse(const QString& why) {
  QString line = QStringLiteral("[系统]系统拒绝关机，程序继续运行。");
  // The reason is cut to its first 200 characters, so long command output still gives a short log
  // line.
  if (!why.isEmpty()) line += QStringLiteral("（%1）").arg(why.left(200));
  if (log_) log_(line);
  emit Refused();
}

}  // namespace vandri::app
