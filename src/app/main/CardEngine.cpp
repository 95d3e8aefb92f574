#include "app/main/CardEngine.h"

#include "app/main/MainWindow.h"
#include "app/main/QtHost.h"
#include "app/main/StatisticsPanel.h"
#include "core/engine/EngineContext.h"

namespace vandri::app {

CardEngine::CardEngine(MainWindow& window, const std::filesystem::path& dataFolder, Clock& clock,
                       ChannelOptions channel, const std::string& qq, const std::string& cookie)
    : window_(window),
      clock_(clock),
      host_(std::make_unique<QtHost>()),
      dataFolder_(dataFolder),
      relay_(std::make_unique<RemoteRelay>(*host_, clock, qq, &window.AnswerPage(clock))),
      promptPower_(
          window.Power(), [this](const std::string& what) { relay_->Closing(what); },
          "验证码无人回答，程序即将关闭。", "验证码无人回答，电脑即将关机。"),
      settings_(SettingsFiles(dataFolder), qq) {
  // The sign-in has told of a damaged file already; its dialog sets it anew through this store.
  settings_.Load(SettingsStore::Damaged::kAsNew);
  OpenRecords(qq);
  QtHost* host = host_.get();
  QObject::connect(host, &QtHost::LogAdded, &window,
                   [this](const QString& line) { window_.AddLog(*this, line); });
  QObject::connect(host, &QtHost::StatusShown, &window,
                   [this](const QString& text) { window_.ShowStatus(*this, text); });
  QObject::connect(host, &QtHost::TrayTipShown, &window,
                   [this](const QString& title, const QString& text) {
                     window_.ShowTrayTip(*this, title, text);
                   });
  QObject::connect(host, &QtHost::SnapshotArrived, host,
                   [this](std::shared_ptr<const EngineSnapshot> s) { snapshot_ = std::move(s); });
  QObject::connect(host, &QtHost::SnapshotArrived, &window,
                   [this](std::shared_ptr<const EngineSnapshot> s) {
                     window_.ShowSnapshot(*this, std::move(s));
                   });
  // Connected before the window hears of it, so that the window reads the engine's word.
  QObject::connect(host, &QtHost::PauseChanged, host, [this] { askedPaused_.reset(); });
  QObject::connect(host, &QtHost::PauseChanged, &window, [this] { window_.ShowAccountStates(); });
  QObject::connect(host, &QtHost::SoundAsked, &window, &MainWindow::PlaySound);
  QObject::connect(host, &QtHost::VerificationAsked, &window,
                   [this](const VerificationRequest& request) { Ask(request); });
  QObject::connect(host, &QtHost::VerificationEnded, &window,
                   [this](int question) { QuestionEnded(question); });
  engine_ = std::make_unique<Engine>(
      EngineContext{*relay_, clock, settings_, std::move(channel), &window.Catalogues()}, qq,
      cookie);
  relay_->Attach(*engine_);
  RemoteSettingsChanged();
  engine_->Launch();
}

// The engine's lines and events reach the records on the GUI thread, after their hop; the
// records' threads hop back for what they have to show.
void CardEngine::OpenRecords(const std::string& qq) {
  MainWindow& window = window_;
  // Both reach the account by its number on the GUI thread: by then its page may be gone.
  AccountRecords::Options options;
  options.systemLine = [&window, qq](const LogEntry& line) {
    QMetaObject::invokeMethod(
        &window,
        [&window, qq, text = QString::fromStdString(line.Line())] { window.AddLog(qq, text); },
        Qt::QueuedConnection);
  };
  options.committed = [&window, qq](const LedgerRow& row) {
    QMetaObject::invokeMethod(
        &window, [&window, qq, row] { window.AddLedgerRow(qq, row); }, Qt::QueuedConnection);
  };
  records_ = std::make_unique<AccountRecords>(dataFolder_, qq, clock_, std::move(options));
  QtHost* host = host_.get();
  AccountRecords* records = records_.get();
  QObject::connect(host, &QtHost::LogAdded, host,
                   [records](const QString& line) { records->AddLine(line.toStdString()); });
  QObject::connect(host, &QtHost::EventPublished, host,
                   [records](const EngineEvent& event) { records->AddEvent(event); });
  window.Statistics(qq).ShowLedger(LedgerPath(dataFolder_, qq), qq, clock_.BeijingNow());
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
  // The file by its name alone: the status bar has little room.
  const std::string file = RemoteSettingsFile(dataFolder_).Path().string();
  if (problem.starts_with(file)) problem.replace(0, file.size(), "remote.json");
  window_.ShowRemoteProblem(QString::fromStdString(problem));
}

void CardEngine::Ask(const VerificationRequest& request) {
  if (prompt_ && prompt_->Question() == request.question) {
    prompt_->ShowPicture(request);
    return;
  }
  if (prompt_) prompt_->Ended();  // a question the engine gave up on
  waiting_ = request;
  window_.AskInTurn(*this, [this] { OpenPrompt(); });
}

void CardEngine::OpenPrompt() {
  if (!waiting_) {
    window_.PromptClosed(*this);
    return;
  }
  const VerificationRequest request = std::move(*waiting_);
  waiting_.reset();
  QtHost* host = host_.get();
  VerificationPrompt::Surroundings surroundings;
  surroundings.post = [this](EngineCommand command) { Post(std::move(command)); };
  surroundings.balloon = [this] {
    window_.ShowTrayTip(*this, "QQ魔法Vandri提示", "请输入验证码。");
  };
  surroundings.sound = [this, host] {
    emit host->SoundAsked(QString::fromStdString(settings_.CardNum().alertSound));
  };
  surroundings.power = &promptPower_;
  RemoteRelay* remote = relay_.get();
  window_.ShowAccount(*this);  // the page the question is about, behind its prompt
  prompt_ = new VerificationPrompt(&window_, request, settings_.Config(), std::move(surroundings));
  if (window_.AccountCount() > 1) prompt_->NameAccount(QString::fromStdString(settings_.Qq()));
  prompt_->WaitWhile(
      [remote, question = request.question] { return remote->AwaitsRemoteAnswer(question); });
  QObject::connect(prompt_, &QDialog::finished, host, [this] { window_.PromptClosed(*this); });
  prompt_->open();  // no nested loop: the answer comes back through the buttons
}

void CardEngine::QuestionEnded(int question) {
  if (prompt_ && prompt_->Question() == question) {
    prompt_->Ended();
  } else if (waiting_ && waiting_->question == question) {
    waiting_.reset();
    window_.ForgetQuestion(*this);
  }
}

// The window released it after Stopped(), so the join returns at once; a session dropped
// without RequestQuit (the program ends) aborts its transfers first.
CardEngine::~CardEngine() {
  if (prompt_) prompt_->Ended();  // its answers would have nowhere to go
  window_.ForgetQuestion(*this);
  engine_->RequestQuit();
  engine_->Join();
}

void CardEngine::Start() {
  askedPaused_ = false;
  engine_->Post(commands::Start{});
}
void CardEngine::Stop() {
  askedPaused_ = true;
  engine_->Post(commands::Pause{});
}
// A command that changes nothing brings no word from the engine; then what it asked is what the
// engine is.
bool CardEngine::IsPaused() const {
  return askedPaused_.value_or(engine_->IsPaused());
}

void CardEngine::Post(EngineCommand command) {
  engine_->Post(std::move(command));
}

void CardEngine::RequestQuit(std::function<void()> stopped) {
  QObject::connect(host_.get(), &QtHost::EngineStopped, host_.get(), std::move(stopped));
  engine_->RequestQuit();
}

}  // namespace vandri::app
