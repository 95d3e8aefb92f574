/*
 * A single-class engine thread for one account, in which the cycle steps, logging, status and tray
 * tips are members of TCardThread itself. Launch runs Execute on a named thread. Post queues
 * commands under commandsMutex_ and wakes the thread. Commands are drained at every wait, and
 * request-sending commands are held in actionCommands_ while inAction_ is set. quitting_, also
 * handed to the channel, becomes EngineQuit at the next drain. IsNewDay compares the leading ten
 * characters of the stored reward stamp and the current time's stamp.
 */
#include "core/engine/UnitCardThread.h"

#include <pthread.h>

#include "core/data/CardViews.h"
#include "core/session/Charset.h"

namespace vandri {
namespace {

// Each cycle opens with this 10 s pause, which still drains commands.
constexpr auto kCyclePause = std::chrono::milliseconds(10000);
// An Interval of 20 runs only the market check and the daily rewards; 21 adds the full cycle.
constexpr int kFullCycleInterval = 20;  // the full cycle runs only above this many seconds
// The tray title and message are cut to these lengths before they reach the host.
constexpr std::size_t kTrayTitleChars = 63;
constexpr std::size_t kTrayMessageChars = 255;

// Commands that send requests (or rebuild lists an action may be walking) wait until no action
// is under way.
bool WaitsForActions(const EngineCommand& command) {
  return std::holds_alternative<commands::Refresh>(command) ||
         std::holds_alternative<commands::StoreTicked>(command) ||
         std::holds_alternative<commands::TakeTicked>(command) ||
         std::holds_alternative<commands::Draw>(command) ||
         std::holds_alternative<commands::SettingsChanged>(command);
}

}  // namespace

bool IsNewDay(const std::string& lastRewardText, TDateTime now) {
  // A stamp shorter than ten characters, empty included, never counts as a new day.
  if (lastRewardText.size() < 10) return false;
  // Only the first ten characters of both stamps are compared, so stamps that differ only after
  // them count as the same day.
  return lastRewardText.substr(0, 10) != FormatStamp(now).substr(0, 10);
}

TCardThread::TCardThread(Context context, std::string uin, std::string cookie)
    : ctx_(std::move(context)), Uin(std::move(uin)), Cookie(std::move(cookie)) {
  // The channel holds a pointer to quitting_, so the quit flag is also reachable through the
  // channel.
  ctx_.channel.abort = &quitting_;
}

TCardThread::~TCardThread() {
  // Quitting and joining here keeps the thread from running on members that are being destroyed.
  Quit();
}

void TCardThread::Launch() {
  thread_ = std::thread([this] {
    // Named, so that a debugger and `top -H` tell it from the front's threads.
    pthread_setname_np(pthread_self(), "vandri-engine");
    Execute();
  });
}

void TCardThread::Post(EngineCommand command) {
  {
    std::lock_guard lock(commandsMutex_);
    commands_.push_back(std::move(command));
  }
  wake_.Notify();
}

void TCardThread::RequestQuit() {
  // The flag is set before the wake, so the woken thread's next RunCommands throws EngineQuit.
  quitting_ = true;
  wake_.Notify();
}

void TCardThread::Join() {
  // A thread cannot join itself, so Join is skipped on the engine thread and when there is nothing
  // to join.
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void TCardThread::Execute() {
  try {
    ReadGameData();
    // paused_ decides whether the engine waits here for a Start command after the reads.
    WaitWhilePaused();
    for (;;) RunCycle();
  } catch (const EngineQuit&) {
  }
  ctx_.host.Stopped();
}

void TCardThread::RunCycle() {
  ShowStatus("开始执行策略...");
  Pause(kCyclePause);
  if (stateStale_) {
    // Cleared before the reread, so a new failure can set it again for the next cycle.
    stateStale_ = false;
    ReadMainPage();
    Checkpoint();
  }
  MarketCheck();
  Checkpoint();
  CheckNewDay();
  Checkpoint();
  if (values_.Interval > kFullCycleInterval) FullCycleSteps();
  ShowStatus("执行策略完毕。");
  ctx_.host.CycleDone(++cycles_);
  // values_.Interval is taken in seconds for the pause between cycles.
  Pause(std::chrono::seconds(values_.Interval));
}

void TCardThread::FullCycleSteps() {
  RandomCardCheck();
  Checkpoint();
  ExchangeCheck();
  Checkpoint();
  CountBoth();
  CheckFriendStoves();
  Checkpoint();
  PlanNextAction();
  Checkpoint();
  CheckStoves();
  Checkpoint();
  PlanNextAction();
  Checkpoint();
  CountBoth();
  SubmitCheck();
}

void TCardThread::CheckNewDay() {
  // MoneyDraw always runs first on a new day; VipDailyGift is also tried only when RedVip is set.
  if (!IsNewDay(tables_.player.UserLastGetMoneytTi, ctx_.clock.BeijingNow())) return;
  MoneyDraw();
  if (values_.RedVip) VipDailyGift();
}

void TCardThread::AddLog(const std::string& text) {
  // The entry built by log_.Append, stamped with the current Beijing time, is what the host
  // receives.
  ctx_.host.AddLog(log_.Append(ctx_.clock.BeijingNow(), text));
}

std::string TCardThread::CardName(std::int32_t cardId) const {
  return vandri::CardName(cardId, tables_);
}

void TCardThread::ShowStatus(const std::string& text) {
  ctx_.host.ShowStatus(text);
}

void TCardThread::ShowTrayTip(const std::string& text) {
  ctx_.host.ShowTrayTip(CutToCharacters(kTrayTitle, kTrayTitleChars),
                        CutToCharacters(text, kTrayMessageChars));
}

void TCardThread::RequireRelogin() {
  // After the log line and the tray tip, the engine pauses and blocks until a Start command
  // arrives.
  AddLog("[魔卡]系统提示:需要重新打开软件重新登录。");
  ShowTrayTip("需要重新打开软件重新登录。");
  SetPaused(true);
  ctx_.host.SessionLost();
  WaitWhilePaused();
}

void TCardThread::SetPaused(bool paused) {
  // The host is told only when the value actually changes.
  if (paused_.exchange(paused) != paused) ctx_.host.PausedChanged(paused);
}

void TCardThread::Handle(const commands::Start&) {
  SetPaused(false);
}

void TCardThread::Handle(const commands::Pause&) {
  SetPaused(true);
}

void TCardThread::Handle(const commands::Refresh&) {
  Refresh();
}

void TCardThread::Handle(const commands::StoreTicked&) {
  PutIntoSafe();
}

void TCardThread::Handle(const commands::TakeTicked&) {
  TakeFromSafe();
}

void TCardThread::Handle(const commands::Draw&) {
  // A draw is attempted only while a chance is left.
  if (RandomChances() > 0) DrawRandomCard();
}

void TCardThread::Handle(const commands::TickSlot& command) {
  // Box 1 is the safe box; any other value means the exchange box. An unknown slot is ignored, but
  // a snapshot is still published.
  Table<TBoxSlot>& box = command.box == 1 ? tables_.storebox : tables_.changebox;
  if (box.Has(command.slot)) box.At(static_cast<std::size_t>(command.slot)).checked = command.on;
  PublishSnapshot();
}

void TCardThread::Handle(const commands::AnswerCode& command) {
  // An answer for a question other than the open one, or when none is open, is dropped.
  if (question_ && question_->id == command.question) question_->answer = command;
}

void TCardThread::Handle(const commands::CancelCode& command) {
  if (question_ && question_->id == command.question) question_->cancelled = true;
}

void TCardThread::Handle(const commands::RefreshCaptcha& command) {
  if (question_ && question_->id == command.question) question_->refresh = true;
}

void TCardThread::Handle(const commands::SettingsChanged&) {
  RebuildProgress();
  PublishSnapshot();
}

void TCardThread::Handle(const commands::NewCookie& command) {
  // The new cookie simply replaces the stored one.
  Cookie = command.cookie;
}

void TCardThread::RunCommands() {
  for (;;) {
    std::optional<EngineCommand> command;
    {
      // The lock covers only taking one command, so handlers run unlocked and never block Post.
      std::lock_guard lock(commandsMutex_);
      if (commands_.empty()) break;
      command = std::move(commands_.front());
      commands_.pop_front();
    }
    if (WaitsForActions(*command)) {
      actionCommands_.push_back(std::move(*command));
    } else {
      std::visit([this](const auto& c) { Handle(c); }, *command);
    }
  }
  // The quit check comes after the whole queue is drained.
  if (quitting_) throw EngineQuit{};
  RunActionCommands();
}

void TCardThread::RunActionCommands() {
  // A command that sends requests is an action of its own: never inside another one.
  while (!actionCommands_.empty() && !inAction_) {
    const EngineCommand command = std::move(actionCommands_.front());
    actionCommands_.pop_front();
    // inAction_ is reset on both the normal and the exception path, so a throwing handler does not
    // leave later action commands held forever.
    inAction_ = true;
    try {
      std::visit([this](const auto& c) { Handle(c); }, command);
    } catch (...) {
      inAction_ = false;
      throw;
    }
    inAction_ = false;
  }
}

void TCardThread::WaitWhilePaused() {
  for (;;) {
    // Reset comes before the drain, so a Notify after the drain still ends the Wait and no command
    // is missed.
    wake_.Reset();
    RunCommands();
    if (!paused_) return;
    wake_.Wait();
  }
}

void TCardThread::Pause(std::chrono::milliseconds duration) {
  // The deadline is fixed on the raw clock: a 10,000 ms pause from 5,000 ends at 15,000, even if
  // commands wake it early.
  const std::int64_t deadline = ctx_.clock.RawUnixMs() + duration.count();
  for (;;) {
    WaitWhilePaused();
    // Time spent paused counts against the deadline, and each wake recomputes what is left.
    const std::int64_t left = deadline - ctx_.clock.RawUnixMs();
    if (left <= 0) return;
    ctx_.clock.Sleep(std::chrono::milliseconds(left), wake_);
  }
}

}  // namespace vandri
