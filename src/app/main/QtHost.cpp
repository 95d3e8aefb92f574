/*
 * Turns each EngineHost call into a lambda that captures its arguments by value and posts it
 * through Queue as a queued invocation on this object. The lambda later emits the matching signal
 * in the thread this object lives in. Strings become QString before posting, so the engine's
 * std::string arguments are not needed once the call returns.
 */
#include "app/main/QtHost.h"

namespace vandri::app {

void QtHost::AddLog(const LogEntry& entry) {
  // Only the entry's line text and id are taken, now, on the engine thread; the entry itself is
  // not kept.
  Queue([this, line = QString::fromStdString(entry.Line()), id = entry.id] {
    emit LogAdded(line, id);
  });
}

void QtHost::PublishEvent(const EngineEvent& event) {
  Queue([this, event] { emit EventPublished(event); });
}

void QtHost::ShowStatus(const std::string& text) {
  Queue([this, text = QString::fromStdString(text)] { emit StatusShown(text); });
}

void QtHost::ShowTrayTip(const std::string& title, const std::string& message) {
  Queue([this, title = QString::fromStdString(title), message = QString::fromStdString(message)] {
    emit TrayTipShown(title, message);
  });
}

void QtHost::PlaySound(const std::string& path) {
  Queue([this, path = QString::fromStdString(path)] { emit SoundAsked(path); });
}

void QtHost::VerificationNeeded(const VerificationRequest& request) {
  Queue([this, request] { emit VerificationAsked(request); });
}

void QtHost::VerificationClosed(int question) {
  Queue([this, question] { emit VerificationEnded(question); });
}

void QtHost::SessionLost() {
  Queue([this] { emit SessionEnded(); });
}

void QtHost::PausedChanged(bool paused) {
  Queue([this, paused] { emit PauseChanged(paused); });
}

void QtHost::PublishSnapshot(std::shared_ptr<const EngineSnapshot> snapshot) {
  // The shared_ptr is moved into the lambda, so the snapshot stays alive until the signal has been
  // emitted.
  Queue([this, snapshot = std::move(snapshot)] { emit SnapshotArrived(snapshot); });
}

void QtHost::CycleDone(int cycle) {
  Queue([this, cycle] { emit CycleEnded(cycle); });
}

void QtHost::Stopped() {
  Queue([this] { emit EngineStopped(); });
}

}  // namespace vandri::app
