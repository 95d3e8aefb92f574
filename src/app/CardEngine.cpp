/*
 * Owns the card engine's thread and links it to the window. A QtHost turns the engine's events
 * into Qt signals that reach the window. The constructor loads the settings and makes every
 * connection before launching the thread, so no early signal is lost. Commands reach the engine
 * through Post, and a verification question opens a TFormRandom prompt kept in prompt_, which is
 * ended when the engine moves on or the engine is destroyed.
 */
#include "app/CardEngine.h"

#include "app/QtHost.h"
#include "app/TFormCard.h"

namespace vandri::app {

CardEngine::CardEngine(TFormCard& window, const std::filesystem::path& dataFolder, Clock& clock,
                       ChannelOptions channel, const std::string& qq, const std::string& cookie)
    : host_(std::make_unique<QtHost>()), settings_(SettingsFiles(dataFolder), qq) {
  settings_.Load();
  QtHost* host = host_.get();
  QObject::connect(host, &QtHost::LogAdded, &window,
                   [&window](const QString& line) { window.AddLog(line); });
  QObject::connect(host, &QtHost::StatusShown, &window, &TFormCard::ShowStatus);
  QObject::connect(host, &QtHost::TrayTipShown, &window, &TFormCard::ShowTrayTip);
  // Connected before the window's ShowSnapshot, so snapshot_ already holds the new snapshot when
  // the window shows it; Qt calls slots in the order they were connected.
  QObject::connect(host, &QtHost::SnapshotArrived, host,
                   [this](std::shared_ptr<const EngineSnapshot> s) { snapshot_ = std::move(s); });
  QObject::connect(host, &QtHost::SnapshotArrived, &window, &TFormCard::ShowSnapshot);
  QObject::connect(host, &QtHost::SoundAsked, &window, &TFormCard::PlaySound);
  QObject::connect(host, &QtHost::VerificationAsked, &window,
                   [this, &window](const VerificationRequest& request) { Ask(window, request); });
  QObject::connect(host, &QtHost::VerificationEnded, &window, [this](int question) {
    // Only the prompt for this question is ended; an end signal for an older question is ignored.
    if (prompt_ && prompt_->Question() == question) prompt_->Ended();
  });
  engine_ = std::make_unique<TCardThread>(
      TCardThread::Context{*host, clock, settings_, std::move(channel)}, qq, cookie);
  engine_->Launch();
}

void CardEngine::Ask(TFormCard& window, const VerificationRequest& request) {
  // When the same question is asked again, the new picture goes into the open prompt instead of a
  // second dialog.
  if (prompt_ && prompt_->Question() == request.question) {
    prompt_->ShowPicture(request);
    return;
  }
  if (prompt_) prompt_->Ended();  // a question the engine gave up on
  QtHost* host = host_.get();
  TFormRandom::Surroundings surroundings;
  surroundings.post = [this](EngineCommand command) { Post(std::move(command)); };
  surroundings.balloon = [&window] { window.ShowTrayTip("QQ魔法Vandri提示", "请输入验证码。"); };
  surroundings.sound = [this, host] {
    emit host->SoundAsked(QString::fromStdString(settings_.CardNum().CardMusic));
  };
  surroundings.power = window.Power();
  prompt_ = new TFormRandom(&window, request, settings_.Config(), std::move(surroundings));
  prompt_->open();  // no nested loop: the answer comes back through the buttons
}

// The window released it after Stopped(), so the join returns at once; a session dropped
// without RequestQuit (the program ends) aborts its transfers first.
CardEngine::~CardEngine() {
  if (prompt_) prompt_->Ended();  // its answers would have nowhere to go
  // Quit is requested before the join, so the thread has been told to end before it is waited on.
  engine_->RequestQuit();
  engine_->Join();
}

void CardEngine::Start() {
  engine_->Post(commands::Start{});
}
void CardEngine::Stop() {
  engine_->Post(commands::Pause{});
}
bool CardEngine::IsPaused() const {
  return engine_->IsPaused();
}

void CardEngine::Post(EngineCommand command) {
  engine_->Post(std::move(command));
}

void CardEngine::RequestQuit(std::function<void()> stopped) {
  // Connected before quit is requested, so EngineStopped cannot arrive before the callback is in
  // place; each call adds another connection.
  QObject::connect(host_.get(), &QtHost::EngineStopped, host_.get(), std::move(stopped));
  engine_->RequestQuit();
}

}  // namespace vandri::app
