#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "core/engine/EngineHost.h"

namespace vandri::app {

// The one place where a call crosses from the engine thread into the GUI thread. Every
// EngineHost call arrives on the engine thread, is queued onto the GUI thread and re-emitted
// there as a signal; nothing here waits.
class QtHost : public QObject, public EngineHost {
  Q_OBJECT
 public:
  explicit QtHost(QObject* parent = nullptr) : QObject(parent) {}

  // Engine thread.
  void AddLog(const LogEntry& entry) override;
  void PublishEvent(const EngineEvent& event) override;
  void ShowStatus(const std::string& text) override;
  void ShowTrayTip(const std::string& title, const std::string& message) override;
  void PlaySound(const std::string& path) override;
  void VerificationNeeded(const VerificationRequest& request) override;
  void VerificationClosed(int question) override;
  void SessionLost() override;
  void PausedChanged(bool paused) override;
  void PublishSnapshot(std::shared_ptr<const EngineSnapshot> snapshot) override;
  void CycleDone(int cycle) override;
  void Stopped() override;

 signals:
  // GUI thread, in the order the engine made the calls.
  void LogAdded(const QString& line, quint64 id);
  void EventPublished(const EngineEvent& event);
  void StatusShown(const QString& text);
  void TrayTipShown(const QString& title, const QString& message);
  void SoundAsked(const QString& path);
  void VerificationAsked(const VerificationRequest& request);
  void VerificationEnded(int question);
  void SessionEnded();
  void PauseChanged(bool paused);
  void SnapshotArrived(std::shared_ptr<const EngineSnapshot> snapshot);
  void CycleEnded(int cycle);
  void EngineStopped();

 private:
  template <class F>
  void Queue(F&& onGuiThread) {
    QMetaObject::invokeMethod(this, std::forward<F>(onGuiThread), Qt::QueuedConnection);
  }
};

}  // namespace vandri::app
