#include "cli/CliHost.h"

#include "core/ledger/AccountRecords.h"
#include "core/ledger/LedgerText.h"

namespace vandri::cli {

CliHost::~CliHost() {
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    question_.reset();
  }
  changed_.notify_all();
  if (prompter_.joinable()) prompter_.join();
}

void CliHost::AddLog(const LogEntry& entry) {
  ShowLine(entry);
  if (records_ != nullptr) records_->AddLine(entry.Line());
}

void CliHost::ShowLine(const LogEntry& entry) {
  std::lock_guard lock(mutex_);
  std::unique_lock turn = OutputTurn();
  if (output_ == Output::kJson) {
    out_ << LogJson(entry, account_) << std::endl;
  } else {
    out_ << prefix_ << entry.Line() << std::endl;
  }
}

std::unique_lock<std::mutex> CliHost::OutputTurn() {
  return outputTurn_ != nullptr ? std::unique_lock(*outputTurn_) : std::unique_lock<std::mutex>();
}

std::ostream& CliHost::Message() {
  return messages_ << "vandri-cli: " << prefix_;
}

void CliHost::PublishEvent(const EngineEvent& event) {
  if (records_ != nullptr) records_->AddEvent(event);
  if (output_ != Output::kJson) return;
  std::lock_guard lock(mutex_);
  std::unique_lock turn = OutputTurn();
  out_ << EventJson(event) << std::endl;
}

void CliHost::VerificationNeeded(const VerificationRequest& request) {
  {
    std::lock_guard lock(mutex_);
    question_ = request;
    pictureChanged_ = true;
    if (!prompter_.joinable()) prompter_ = std::thread([this] { AskQuestions(); });
  }
  changed_.notify_all();
}

void CliHost::VerificationClosed(int question) {
  std::lock_guard lock(mutex_);
  if (question_ && question_->question == question) question_.reset();
  changed_.notify_all();
}

// The prompt thread: one question at a time, until the front stops. The terminal read gives up
// as soon as the question closes (answered, or the engine quitting), so nothing waits on a user
// who has gone.
void CliHost::AskQuestions() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopped_ || (question_ && pictureChanged_); });
    if (stopped_) return;
    const VerificationRequest request = *question_;
    pictureChanged_ = false;
    lock.unlock();
    const int id = request.question;
    if (!signIn_.HasTerminal()) {
      lock.lock();
      if (WaitForThePage(lock, id)) continue;
      if (stopped_) return;
      engine_->Post(commands::CancelCode{id});
      changed_.wait(lock, [&] {
        return stopped_ || !question_ || question_->question != id || pictureChanged_;
      });
      if (stopped_) return;
      continue;
    }
    auto closed = [this, id] {
      std::lock_guard inner(mutex_);
      return stopped_ || !question_ || question_->question != id || pictureChanged_;
    };
    // "r" asks for another picture; a code needs more than three characters, as in the prompt.
    std::optional<std::string> code;
    do {
      code = signIn_.AskCaptcha(request.image.jpeg,
                                prefix_ + request.text + " 验证码（r 换一张）：", closed);
    } while (code && *code != "r" && code->size() <= 3 && !closed());
    lock.lock();
    if (stopped_) return;
    if (!question_ || question_->question != id || pictureChanged_) continue;
    // Posted under the lock: the engine closes the question through this host before it can
    // end, so it is still there to take the answer.
    if (!code) {
      engine_->Post(commands::CancelCode{id});
    } else if (*code == "r") {
      engine_->Post(commands::RefreshCaptcha{id});
    } else {
      engine_->Post(
          commands::AnswerCode{id, *code, request.image.cookies, AnswerSource::kTerminal});
    }
    // Wait for the engine to close this question or send its new picture.
    changed_.wait(lock, [&] {
      return stopped_ || !question_ || question_->question != id || pictureChanged_;
    });
    if (stopped_) return;
  }
}

bool CliHost::WaitForThePage(std::unique_lock<std::mutex>& lock, int id) {
  auto over = [&] {
    return stopped_ || done_ || !question_ || question_->question != id || pictureChanged_;
  };
  if (remoteAnswers_ && remoteAnswers_(id)) {
    // The link runs out on the page's own clock; a look every second sees it.
    while (!over() && remoteAnswers_ && remoteAnswers_(id)) {
      changed_.wait_for(lock, std::chrono::seconds(1));
    }
    // The page lets go of a question a moment before the engine closes it here, or ends.
    if (changed_.wait_for(lock, std::chrono::seconds(1), over)) return true;
    Message() << "nobody answered the code on the answer page while its link lasted; the "
                 "question is cancelled\n";
    return false;
  }
  if (!toldNoWayToAnswer_) {
    toldNoWayToAnswer_ = true;
    Message() << "codes are asked, but there is no terminal to ask them on and no answer page "
                 "(remote.json) to answer them from; each question is cancelled\n";
  }
  return over();
}

void CliHost::PublishSnapshot(std::shared_ptr<const EngineSnapshot> snapshot) {
  std::lock_guard lock(mutex_);
  snapshot_ = std::move(snapshot);
}

std::shared_ptr<const EngineSnapshot> CliHost::LastSnapshot() {
  std::lock_guard lock(mutex_);
  return snapshot_;
}

void CliHost::SessionLost() {
  std::lock_guard lock(mutex_);
  sessionLost_ = true;
  changed_.notify_all();
  if (told_) told_();
}

void CliHost::CycleDone(int cycle) {
  std::lock_guard lock(mutex_);
  cyclesDone_ = cycle;
  if (cycles_ && cycle >= *cycles_) {
    // Quit from here, on the engine thread, so that the cycle's final pause never begins.
    if (engine_ != nullptr) engine_->RequestQuit();
    done_ = true;
    changed_.notify_all();
    if (told_) told_();
  }
}

void CliHost::Stopped() {
  std::lock_guard lock(mutex_);
  remoteAnswers_ = nullptr;  // the page goes with the engine
  done_ = true;
  changed_.notify_all();
  if (told_) told_();
}

CliHost::Event CliHost::WaitForEvent(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, timeout, [this] { return sessionLost_ || done_; });
  if (done_) return Event::kDone;
  if (sessionLost_) {
    sessionLost_ = false;
    return Event::kSessionLost;
  }
  return Event::kNone;
}

}  // namespace vandri::cli
