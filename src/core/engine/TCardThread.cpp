/*
 * Runs one account's engine on its own thread. Launch starts Execute, which does the initial
 * reads, waits for a Start command and then loops RunCycle until EngineQuit. Other threads reach
 * the engine only through Post, which queues a command under commandsMutex_ and wakes the thread.
 * The engine drains the queue at each of its waits: WaitWhilePaused, Pause, Checkpoint and
 * WaitForCode. Light commands run at once, and request-sending commands wait until no action is
 * under way. RequestQuit sets an atomic flag that the next drain turns into EngineQuit, and the
 * destructor quits and joins. StepOverrides can replace the reads, the market check and the full
 * cycle.
 */
#include "core/engine/TCardThread.h"

#include <pthread.h>

#include "core/engine/CatalogueCache.h"
#include "core/engine/CyclePlan.h"
#include "core/engine/Decisions.h"

namespace vandri {
namespace {

// Commands that send requests (or rebuild lists an action may be walking) wait until no action
// is under way.
bool WaitsForActions(const EngineCommand& command) {
  // Start, Pause, TickSlot, the code commands and NewCookie are not listed, so they run at once
  // even during an action, for example while a verification prompt is open.
  return std::holds_alternative<commands::Refresh>(command) ||
         std::holds_alternative<commands::StoreTicked>(command) ||
         std::holds_alternative<commands::TakeTicked>(command) ||
         std::holds_alternative<commands::Draw>(command) ||
         std::holds_alternative<commands::SettingsChanged>(command);
}

}  // namespace

// Members initialise in declaration order. report_ and runner_ use tables_ and values_, and
// familyContext_ uses both of those, so each is declared after what it uses. runner_ and
// familyContext_ share values_.tablesInDoubt with RunCycle.
TCardThread::TCardThread(Context context, std::string uin, std::string cookie,
                         StepOverrides overrides)
    : ctx_(std::move(context)),
      uin_(std::move(uin)),
      overrides_(std::move(overrides)),
      report_(ctx_.host, ctx_.clock, ctx_.settings, tables_, values_, uin_),
      runner_(*this, report_, ctx_.settings, ctx_.channel, std::move(cookie),
              values_.tablesInDoubt),
      familyContext_{runner_,       report_,    tables_, values_,        values_.tablesInDoubt,
                     ctx_.settings, ctx_.clock, uin_,    ctx_.catalogues},
      families_(familyContext_) {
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
  // The flag is set before the wake, so the woken thread's next RunCommands sees it and throws
  // EngineQuit.
  quitting_ = true;
  wake_.Notify();
  // It may be waiting for another engine's read of a catalogue.
  if (ctx_.catalogues != nullptr) ctx_.catalogues->Interrupt();
}

void TCardThread::Join() {
  // A thread cannot join itself, so Join is skipped on the engine thread. It is also skipped when
  // the thread was never launched or has already been joined.
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void TCardThread::Execute() {
  try {
    // When the test override is set, it replaces the whole initial read.
    if (overrides_.reads) {
      overrides_.reads(families_);
    } else {
      families_.gameData.ReadAll();
    }
    // paused_ starts true, so after the reads the engine waits here for a Start command.
    WaitWhilePaused();
    for (;;) RunCycle();
  } catch (const EngineQuit&) {
  }
  // Reached after a quit; exceptions other than EngineQuit are not caught here.
  report_.Event(events::Closed{});
  ctx_.host.Stopped();
}

void TCardThread::RunCycle() {
  report_.Status("开始执行策略...");
  // Even the opening pause drains commands and honours an engine pause.
  Pause(kCycleFirstPause);
  if (values_.tablesInDoubt) {
    // The flag is cleared before the reread, so a failure during the reread can set it again for
    // the next cycle.
    values_.tablesInDoubt = false;
    families_.gameData.ReadMainPage();
    Checkpoint();
  }
  if (overrides_.marketCheck) {
    overrides_.marketCheck(families_);
  } else {
    families_.market.MarketCheck();
  }
  Checkpoint();
  families_.rewards.CheckNewDay();
  Checkpoint();
  // Interval is in seconds. At or below kFullCycleSeconds, only the market check and the daily
  // rewards run.
  if (values_.Interval > kFullCycleSeconds) {
    if (overrides_.fullCycle) {
      overrides_.fullCycle(families_);
    } else {
      FullCycleSteps();
    }
  }
  report_.Status("执行策略完毕。");
  const std::chrono::seconds pause(values_.Interval);
  // Told before the pause, so that a front counts down to the next cycle.
  values_.nextCycle =
      BeijingTime{ctx_.clock.BeijingNow().unixMs +
                  std::chrono::duration_cast<std::chrono::milliseconds>(pause).count()};
  report_.Publish();
  ctx_.host.CycleDone(++cycles_);
  Pause(pause);
}

void TCardThread::FullCycleSteps() {
  EngineFamilies& f = families_;
  // Each step is followed by a Checkpoint, so commands and pauses are handled between steps.
  f.rewards.RandomCardCheck();
  Checkpoint();
  f.market.ExchangeCheck();
  Checkpoint();
  f.progress.CountBoth();
  f.friendStoves.CheckFriendStoves();
  Checkpoint();
  // Planning runs before and after the stove check, and CountBoth runs again before SubmitCheck.
  f.planner.PlanNextAction();
  Checkpoint();
  f.CheckStoves();
  Checkpoint();
  f.planner.PlanNextAction();
  Checkpoint();
  f.progress.CountBoth();
  f.collection.SubmitCheck();
}

void TCardThread::SetPaused(bool paused) {
  // exchange returns the old value. When it already equals the new one, no event is reported and
  // the host is not told.
  if (paused_.exchange(paused) == paused) return;
  if (paused) {
    report_.Event(events::Paused{});
  } else {
    report_.Event(events::Started{});
  }
  ctx_.host.PausedChanged(paused);
}

void TCardThread::WaitForRestart() {
  // The engine pauses, tells the host the session is lost, and blocks until a Start command
  // arrives.
  SetPaused(true);
  ctx_.host.SessionLost();
  WaitWhilePaused();
}

void TCardThread::Handle(const commands::Start&) {
  SetPaused(false);
}

void TCardThread::Handle(const commands::Pause&) {
  SetPaused(true);
}

void TCardThread::Handle(const commands::Refresh&) {
  families_.gameData.ReadMainPage();
}

void TCardThread::Handle(const commands::StoreTicked&) {
  families_.collection.PutIntoSafe();
}

void TCardThread::Handle(const commands::TakeTicked&) {
  families_.collection.TakeFromSafe();
}

void TCardThread::Handle(const commands::Draw&) {
  // A draw is attempted only while a chance is left.
  if (RandomChances(tables_.player) > 0) families_.rewards.DrawRandomCard();
}

void TCardThread::Handle(const commands::TickSlot& command) {
  // Box 1 is the safe box; any other value means the exchange box. A slot that is not in the box
  // is ignored, but the snapshot is still published.
  Table<TBoxSlot>& box = command.box == 1 ? tables_.storebox : tables_.changebox;
  if (box.Has(command.slot)) box.At(static_cast<std::size_t>(command.slot)).checked = command.on;
  report_.Publish();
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
  families_.progress.Rebuild();
  report_.Publish();
}

void TCardThread::Handle(const commands::NewCookie& command) {
  runner_.SetCookie(command.cookie);
}

void TCardThread::RunCommands() {
  for (;;) {
    std::optional<EngineCommand> command;
    {
      std::lock_guard lock(commandsMutex_);
      // The lock covers only taking one command, so handlers run unlocked and never block Post.
      if (commands_.empty()) break;
      command = std::move(commands_.front());
      commands_.pop_front();
    }
    // Held commands keep their order among themselves in actionCommands_.
    if (WaitsForActions(*command)) {
      actionCommands_.push_back(std::move(*command));
    } else {
      std::visit([this](const auto& c) { Handle(c); }, *command);
    }
  }
  // The quit check comes after the whole queue is drained, so light commands that arrived with the
  // quit still run first.
  if (quitting_) throw EngineQuit{};
  RunActionCommands();
}

void TCardThread::RunActionCommands() {
  // A command that sends requests is an action of its own: never inside another one.
  while (!actionCommands_.empty() && !runner_.InAction()) {
    const EngineCommand command = std::move(actionCommands_.front());
    actionCommands_.pop_front();
    // The scope is held for this one command's handler only.
    const auto scope = ActionRunner::CommandScope(runner_);
    std::visit([this](const auto& c) { Handle(c); }, command);
  }
}

void TCardThread::WaitWhilePaused() {
  for (;;) {
    // Reset comes before the drain, so a Notify that lands after the drain still ends the Wait
    // below and no command is missed.
    wake_.Reset();
    RunCommands();
    if (!paused_) return;
    wake_.Wait();
  }
}

void TCardThread::Pause(std::chrono::milliseconds duration) {
  // The deadline is fixed on the raw clock: a 10,000 ms pause started at 5,000 ends at 15,000,
  // however often commands wake it.
  const std::int64_t deadline = ctx_.clock.RawUnixMs() + duration.count();
  for (;;) {
    // Time spent paused counts against the deadline, so a pause that outlasts it ends the wait as
    // soon as the engine resumes.
    WaitWhilePaused();
    const std::int64_t left = deadline - ctx_.clock.RawUnixMs();
    if (left <= 0) return;
    // A wake ends the sleep early; the loop then drains and recomputes what is left.
    ctx_.clock.Sleep(std::chrono::milliseconds(left), wake_);
  }
}

std::optional<commands::AnswerCode> TCardThread::WaitForCode(
    VerificationRequest& request, const std::function<CaptchaImage()>& newPicture) {
  // Only the Handle overloads for this question's id change it while the loop below waits.
  question_ = OpenQuestion{request.question, std::nullopt, false, false};
  // However the wait ends (a quit included), the front's prompt closes.
  struct Close {
    TCardThread& engine;
    int id;
    ~Close() {
      engine.question_.reset();
      engine.ctx_.host.VerificationClosed(id);
    }
  } close{*this, request.question};

  ctx_.host.VerificationNeeded(request);
  for (;;) {
    wake_.Reset();
    RunCommands();  // a quit throws out of here at once
    // A cancel takes precedence over an answer that arrived in the same drain.
    if (question_->cancelled) return std::nullopt;
    if (question_->answer) {
      // An answer with an empty code counts as no answer.
      if (question_->answer->code.empty()) return std::nullopt;
      return question_->answer;
    }
    if (question_->refresh) {
      // The flag is cleared first, so each refresh command fetches one new picture.
      question_->refresh = false;
      try {
        request.image = newPicture();
        ctx_.host.VerificationNeeded(request);
      } catch (const std::exception&) {
        // A failed fetch during a quit becomes EngineQuit; otherwise the wait goes on.
        if (quitting_) throw EngineQuit{};
        // The old picture stays; its code may still be typed.
      }
      continue;
    }
    wake_.Wait();
  }
}

}  // namespace vandri
