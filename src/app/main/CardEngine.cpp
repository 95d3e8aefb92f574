#include "app/main/CardEngine.h"

#include "app/main/MainWindow.h"
#include "app/main/QtHost.h"
#include "app/main/StatisticsPanel.h"
#include "core/engine/EngineContext.h"

namespace vandri::app {

CardEngine::CardEngine(MainWindow& window, const std::filesystem::path& dataFolder, Clock& clock,
                       ChannelOptions channel, const std::string& qq, const std::string& cookie)
    : clock_(clock),
      host_(std::make_unique<QtHost>()),
      dataFolder_(dataFolder),
      relay_(std::make_unique<RemoteRelay>(*host_, clock, qq)),
      promptPower_(
          window.Power(), [this](const std::string& what) { relay_->Closing(what); },
          "验证码无人回答，程序即将关闭。", "验证码无人回答，电脑即将关机。"),
      settings_(SettingsFiles(dataFolder), qq) {
  settings_.Load();
  OpenRecords(window, qq);
  QtHost* host = host_.get();
  QObject::connect(host, &QtHost::LogAdded, &window,
                   [&window](const QString& line) { window.AddLog(line); });
  QObject::connect(host, &QtHost::StatusShown, &window, &MainWindow::ShowStatus);
  QObject::connect(host, &QtHost::TrayTipShown, &window, &MainWindow::ShowTrayTip);
  QObject::connect(host, &QtHost::SnapshotArrived, host,
                   [this](std::shared_ptr<const EngineSnapshot> s) { snapshot_ = std::move(s); });
  QObject::connect(host, &QtHost::SnapshotArrived, &window, &MainWindow::ShowSnapshot);
  QObject::connect(host, &QtHost::SoundAsked, &window, &MainWindow::PlaySound);
  QObject::connect(host, &QtHost::VerificationAsked, &window,
                   [this, &window](const VerificationRequest& request) { Ask(window, request); });
  QObject::connect(host, &QtHost::VerificationEnded, &window, [this](int question) {
    if (prompt_ && prompt_->Question() == question) prompt_->Ended();
  });
  engine_ = std::make_unique<Engine>(EngineContext{*relay_, clock, settings_, std::move(channel)},
                                     qq, cookie);
  relay_->Attach(*engine_);
  RemoteSettingsChanged();
  engine_->Launch();
}

// The engine's lines and events reach the records on the GUI thread, after their hop; the
// records' threads hop back for what they have to show.
void CardEngine::OpenRecords(MainWindow& window, const std::string& qq) {
  StatisticsPanel* panel = &window.Statistics();
  AccountRecords::Options options;
  options.systemLine = [&window](const LogEntry& line) {
    QMetaObject::invokeMethod(
        &window, [&window, text = QString::fromStdString(line.Line())] { window.AddLog(text); },
        Qt::QueuedConnection);
  };
  options.committed = [panel](const LedgerRow& row) {
    QMetaObject::invokeMethod(
        panel, [panel, row] { panel->AddRow(row); }, Qt::QueuedConnection);
  };
  records_ = std::make_unique<AccountRecords>(dataFolder_, qq, clock_, std::move(options));
  QtHost* host = host_.get();
  AccountRecords* records = records_.get();
  QObject::connect(host, &QtHost::LogAdded, host,
                   [records](const QString& line) { records->AddLine(line.toStdString()); });
  QObject::connect(host, &QtHost::EventPublished, host,
                   [records](const EngineEvent& event) { records->AddEvent(event); });
  panel->ShowLedger(LedgerPath(dataFolder_, qq), qq, clock_.BeijingNow());
}

void CardEngine::RemoteSettingsChanged() {
  std::string problem;
  try {
    problem = relay_->Apply(RemoteSettingsFile(dataFolder_).Load());
  } catch (const RemoteSettingsError& error) {
    problem = error.what();
  }
  if (!problem.empty()) {
    host_->AddLog(LogEntry{0, clock_.BeijingNow(), "[系统]远程提醒未能启用：" + problem});
  }
}

void CardEngine::Ask(MainWindow& window, const VerificationRequest& request) {
  if (prompt_ && prompt_->Question() == request.question) {
    prompt_->ShowPicture(request);
    return;
  }
  if (prompt_) prompt_->Ended();  // a question the engine gave up on
  QtHost* host = host_.get();
  VerificationPrompt::Surroundings surroundings;
  surroundings.post = [this](EngineCommand command) { Post(std::move(command)); };
  surroundings.balloon = [&window] { window.ShowTrayTip("QQ魔法Vandri提示", "请输入验证码。"); };
  surroundings.sound = [this, host] {
    emit host->SoundAsked(QString::fromStdString(settings_.CardNum().alertSound));
  };
  surroundings.power = &promptPower_;
  RemoteRelay* remote = relay_.get();
  prompt_ = new VerificationPrompt(&window, request, settings_.Config(), std::move(surroundings));
  prompt_->WaitWhile(
      [remote, question = request.question] { return remote->AwaitsRemoteAnswer(question); });
  prompt_->open();  // no nested loop: the answer comes back through the buttons
}

// The window released it after Stopped(), so the join returns at once; a session dropped
// without RequestQuit (the program ends) aborts its transfers first.
CardEngine::~CardEngine() {
  if (prompt_) prompt_->Ended();  // its answers would have nowhere to go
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
  QObject::connect(host_.get(), &QtHost::EngineStopped, host_.get(), std::move(stopped));
  engine_->RequestQuit();
}

}  // namespace vandri::app
