/*
 * Implements the end-to-end test host and the harness that runs the engine against a simulated
 * game server. RecordingHost takes the engine's callbacks, appends them under one mutex and
 * signals one condition variable. The test thread reads copies, or blocks in a Wait method until a
 * count is reached or kPatience runs out. Scripted replies answer the verification prompts, and
 * OnCycle and everyCycle run test code when a cycle ends. EngineHarness starts the server and
 * opens the session cookie that the engine uses.
 */
#include "e2e/EngineHarness.h"

#include <chrono>

namespace vandri::test {
namespace {

constexpr auto kPatience = std::chrono::seconds(30);  // a stuck engine fails the test, not CI

// The seed is fixed at 7 and the server reads its time from the virtual clock; the lambda holds a
// reference, so clock must outlive the server.
std::unique_ptr<sim::SimServer> StartServer(VirtualClock& clock) {
  sim::SimOptions options;
  options.seed = 7;
  options.clockMs = [&clock] { return clock.VirtualNowMs(); };
  auto server = std::make_unique<sim::SimServer>(options);
  server->Start();
  return server;
}

}  // namespace

void RecordingHost::AddLog(const LogEntry& entry) {
  std::lock_guard lock(mutex_);
  lines_.push_back(entry.Line());
  // Each recording that a Wait method depends on notifies changed_, so that every waiter checks
  // its condition again.
  changed_.notify_all();
}

void RecordingHost::ShowStatus(const std::string& text) {
  std::lock_guard lock(mutex_);
  statuses_.push_back(text);
  changed_.notify_all();
}

void RecordingHost::ShowTrayTip(const std::string& title, const std::string& message) {
  std::lock_guard lock(mutex_);
  tips_.push_back(title + "|" + message);
}

void RecordingHost::PlaySound(const std::string& path) {
  std::lock_guard lock(mutex_);
  sounds_.push_back(path);
}

void RecordingHost::VerificationNeeded(const VerificationRequest& request) {
  EXPECT_FALSE(request.image.jpeg.empty());
  Reply reply = Reply::kCancel;
  {
    std::lock_guard lock(mutex_);
    // A request with the same question as the last one recorded is a new picture for a held
    // question: it is stored, but it takes no scripted reply and does not count as a prompt.
    const bool again = !questions_.empty() && questions_.back().question == request.question;
    questions_.push_back(request);
    changed_.notify_all();
    if (again) return;  // a new picture for a question that is already held
    ++prompts_;
    // Replies are used in order, one for each new question; once the script runs out, the question
    // is cancelled.
    if (!replies_.empty()) {
      reply = replies_.front();
      replies_.pop_front();
    }
  }
  // The engine is called only after the lock is released, so a reply is never posted while the
  // host's mutex is held.
  TCardThread* engine = engine_;
  ASSERT_NE(engine, nullptr) << "a question came to a host with no engine attached";
  switch (reply) {
    case Reply::kServerCode:
      // kServerCode answers with the code the simulated server last issued, together with the
      // picture's cookies; kWrongCode sends a fixed wrong code, and kHold leaves the question
      // open.
      engine->Post(commands::AnswerCode{request.question, server_.LastCaptchaCode(),
                                        request.image.cookies});
      break;
    case Reply::kWrongCode:
      engine->Post(commands::AnswerCode{request.question, "XXXX", request.image.cookies});
      break;
    case Reply::kCancel:
      engine->Post(commands::CancelCode{request.question});
      break;
    case Reply::kHold:
      break;
  }
}

void RecordingHost::VerificationClosed(int question) {
  std::lock_guard lock(mutex_);
  closed_.push_back(question);
  changed_.notify_all();
}

void RecordingHost::Stopped() {
  std::lock_guard lock(mutex_);
  stopped_ = true;
  changed_.notify_all();
}

void RecordingHost::WaitForPictures(std::size_t count) {
  std::unique_lock lock(mutex_);
  // The predicate is checked again on each notify; wait_for returns false only when the 30 seconds
  // pass with the count unmet, and ASSERT_TRUE then fails the test and leaves this helper.
  ASSERT_TRUE(changed_.wait_for(lock, kPatience, [&] { return questions_.size() >= count; }))
      << "no picture " << count;
}

std::vector<VerificationRequest> RecordingHost::Questions() const {
  std::lock_guard lock(mutex_);
  return questions_;
}

std::vector<int> RecordingHost::ClosedQuestions() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

bool RecordingHost::HasStopped() const {
  std::lock_guard lock(mutex_);
  return stopped_;
}

void RecordingHost::WaitForQuestions(int count) {
  std::unique_lock lock(mutex_);
  ASSERT_TRUE(changed_.wait_for(lock, kPatience, [&] { return prompts_ >= count; }))
      << "the engine did not ask question " << count;
}

void RecordingHost::SessionLost() {
  {
    std::lock_guard lock(mutex_);
    ++lost_;
    changed_.notify_all();
  }
  // The callback runs outside the lock, so it may call back into the host.
  if (onSessionLost) onSessionLost();
}

void RecordingHost::PausedChanged(bool paused) {
  std::lock_guard lock(mutex_);
  paused_ = paused;
  changed_.notify_all();
}

void RecordingHost::WaitForPaused(const std::function<bool()>& also) {
  std::unique_lock lock(mutex_);
  // The extra predicate runs with the host's lock held, so it must not call methods of this host
  // that lock; the wait allows four times kPatience, 120 seconds.
  ASSERT_TRUE(changed_.wait_for(lock, kPatience * 4, [&] { return paused_ && also(); }))
      << "the engine did not pause";
}

void RecordingHost::CycleDone(int cycle) {
  std::function<void()> action;
  {
    std::lock_guard lock(mutex_);
    cycles_ = cycle;
    changed_.notify_all();
    // An OnCycle action runs once: it is moved out and erased under the lock, then run after the
    // lock is released, and everyCycle follows it on every cycle.
    if (auto it = onCycle_.find(cycle); it != onCycle_.end()) {
      action = std::move(it->second);
      onCycle_.erase(it);
    }
  }
  if (action) action();
  if (everyCycle) everyCycle(cycle);
}

void RecordingHost::PublishSnapshot(std::shared_ptr<const EngineSnapshot> snapshot) {
  std::lock_guard lock(mutex_);
  snapshot_ = std::move(snapshot);
}

std::shared_ptr<const EngineSnapshot> RecordingHost::Snapshot() const {
  std::lock_guard lock(mutex_);
  return snapshot_;
}

void RecordingHost::ScriptPrompts(std::vector<Reply> replies) {
  std::lock_guard lock(mutex_);
  // Replaces any script still queued rather than adding to it.
  replies_.assign(replies.begin(), replies.end());
}

std::vector<std::string> RecordingHost::Texts() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> texts;
  // Each line loses everything up to the first space at or after index 11, which leaves the
  // message. With no such space, find gives npos, npos + 1 wraps to 0, and the whole line is kept.
  for (const std::string& line : lines_) texts.push_back(line.substr(line.find(' ', 11) + 1));
  return texts;
}

std::vector<std::string> RecordingHost::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

std::vector<std::string> RecordingHost::Statuses() const {
  std::lock_guard lock(mutex_);
  return statuses_;
}

std::vector<std::string> RecordingHost::TrayTips() const {
  std::lock_guard lock(mutex_);
  return tips_;
}

int RecordingHost::Prompts() const {
  std::lock_guard lock(mutex_);
  return prompts_;
}

int RecordingHost::SessionsLost() const {
  std::lock_guard lock(mutex_);
  return lost_;
}

void RecordingHost::WaitForCycles(int cycles) {
  std::unique_lock lock(mutex_);
  ASSERT_TRUE(changed_.wait_for(lock, kPatience, [&] { return cycles_ >= cycles; }))
      << "the engine did not finish cycle " << cycles;
}

void RecordingHost::WaitForSessionLost(int count) {
  std::unique_lock lock(mutex_);
  ASSERT_TRUE(changed_.wait_for(lock, kPatience, [&] { return lost_ >= count; }))
      << "the engine did not report a lost session";
}

void RecordingHost::WaitForStatus(const std::string& text, int times) {
  std::unique_lock lock(mutex_);
  ASSERT_TRUE(changed_.wait_for(
      lock, kPatience,
      [&] { return std::count(statuses_.begin(), statuses_.end(), text) >= times; }))
      << "no status " << text;
}

void RecordingHost::WaitForLog(const std::string& text) {
  std::unique_lock lock(mutex_);
  ASSERT_TRUE(changed_.wait_for(lock, kPatience,
                                [&] {
                                  // Searches the whole lines, prefix included, unlike Texts().
                                  return std::any_of(lines_.begin(), lines_.end(),
                                                     [&](const std::string& line) {
                                                       return line.find(text) != std::string::npos;
                                                     });
                                }))
      << "no log line " << text;
}

void RecordingHost::OnCycle(int cycle, std::function<void()> action) {
  std::lock_guard lock(mutex_);
  // A second action for the same cycle replaces the first.
  onCycle_[cycle] = std::move(action);
}

// StartServer is handed clock, and the session cookie for account 10001 comes from the started
// server.
EngineHarness::EngineHarness() : server(StartServer(clock)), cookie(server->OpenSession("10001")) {}

ChannelOptions EngineHarness::Channel() const {
  ChannelOptions options;
  const std::string base = server->BaseUrl();
  // Every service host points at the simulated server's one base URL, so all of the engine's
  // requests reach it.
  options.hosts.loginHost = options.hosts.captchaHost = options.hosts.gameCgiHost = base;
  options.hosts.staticCatalogueHost = options.hosts.makerApiHost = options.hosts.makerAdHost = base;
  options.hosts.farmStaticHost = options.hosts.imageCacheHost = base;
  return options;
}

}  // namespace vandri::test
