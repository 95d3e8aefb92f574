#include "core/remote/RemoteRelay.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

#include "core/engine/Engine.h"
#include "core/remote/AnswerPageHub.h"
#include "core/remote/QuietHost.h"

namespace vandri {

RemoteRelay::RemoteRelay(EngineHost& front, Clock& clock, std::string account, AnswerPageHub* hub)
    : ForwardingHost(front),
      clock_(clock),
      account_(std::move(account)),
      hub_(hub),
      silent_(std::make_unique<QuietHost>()) {}

RemoteRelay::~RemoteRelay() {
  std::shared_ptr<Side> side;
  std::vector<Retiring> retiring;
  {
    std::lock_guard lock(mutex_);
    side = std::move(side_);
    retiring = std::move(retiring_);
  }
  if (side && side->page) {
    Refuse(*side);
    if (hub_ == nullptr) side->page->Stop();  // already stopped once the engine has ended
  }
  side.reset();
  for (Retiring& entry : retiring) entry.thread.join();
}

std::size_t RemoteRelay::RetiringThreads() const {
  std::lock_guard lock(mutex_);
  return retiring_.size();
}

void RemoteRelay::Log(const std::string& text) {
  front_.AddLog(LogEntry{0, clock_.BeijingNow(), text});
}

std::shared_ptr<RemoteRelay::Side> RemoteRelay::Build(const RemoteSettings& settings, bool newPage,
                                                      std::string& problems) {
  auto side = std::make_shared<Side>();
  auto log = [this](const std::string& text) { Log(text); };
  if (settings.HasChannels()) {
    side->notifier = std::make_unique<Notifier>(clock_, log);
    for (auto& channel : MakeNoticeChannels(settings))
      side->notifier->AddChannel(std::move(channel));
  }
  if (newPage) {
    if (hub_ != nullptr) {
      side->page = hub_->PageFor(settings.page, log, problems);
    } else {
      side->page = std::make_shared<RemoteAnswers>(clock_, log);
      try {
        side->page->Start(settings.page);
      } catch (const std::runtime_error& error) {
        problems = error.what();
        side->page.reset();
      }
    }
    if (side->page) {
      side->desk = side->page->AddDesk(
          account_,
          [this](EngineCommand command) {
            if (Engine* engine = engine_.load()) engine->Post(std::move(command));
          },
          [this](std::uint64_t id) {
            Engine* engine = engine_.load();
            return engine != nullptr ? engine->LogAfter(id) : std::vector<LogEntry>{};
          },
          log);
    }
  }
  return side;
}

std::string RemoteRelay::Apply(const RemoteSettings& settings) {
  const std::lock_guard applying(applyMutex_);
  // A page already listening where the new settings ask goes on listening, under new links: no
  // moment in which the phone finds the port closed, and nothing to stop.
  bool keepPage = false;
  {
    std::lock_guard lock(mutex_);
    keepPage = settings.pageEnabled && !stopped_ && side_ && side_->page &&
               side_->page->ListensAs(settings.page);
  }
  std::string problems;
  std::shared_ptr<Side> side = Build(settings, settings.pageEnabled && !keepPage, problems);
  std::shared_ptr<Side> old;
  {
    std::lock_guard lock(mutex_);
    if (keepPage) {
      side->page = std::move(side_->page);
      side->desk = side_->desk;
      side->page->Renew(side->desk, settings.page);
    }
    if (side->notifier || side->page) {
      side->host = std::make_unique<RemoteHost>(*silent_, account_, side->page.get(), side->desk,
                                                side->notifier.get());
      if (stopped_ && side->page) Refuse(*side);  // the engine has ended
      // Without a page there is no new link to tell of: the phone knows of the question.
      if (side->page && open_) side->host->VerificationNeeded(*open_);
    } else {
      side.reset();
    }
    if (side_ && side_->page) Refuse(*side_);
    old = std::move(side_);
    side_ = std::move(side);
  }
  Retire(std::move(old));
  return problems;
}

// The old page refuses everything already; it stops, and the old channels finish a send that
// may wait for its time-out, on a thread of their own instead of the caller's. Threads of
// earlier changes that have finished are joined here, so that saves do not pile them up.
void RemoteRelay::Retire(std::shared_ptr<Side> side) {
  std::vector<Retiring> finished;
  {
    std::lock_guard lock(mutex_);
    auto done = std::stable_partition(retiring_.begin(), retiring_.end(),
                                      [](const Retiring& entry) { return !entry.done->load(); });
    std::move(done, retiring_.end(), std::back_inserter(finished));
    retiring_.erase(done, retiring_.end());
    if (side) {
      auto flag = std::make_shared<std::atomic<bool>>(false);
      const bool ownPage = hub_ == nullptr;
      retiring_.push_back({std::thread([side = std::move(side), flag, ownPage]() mutable {
                             if (side->page && ownPage) side->page->Stop();
                             side.reset();
                             *flag = true;
                           }),
                           flag});
    }
  }
  for (Retiring& entry : finished) entry.thread.join();
}

void RemoteRelay::Refuse(Side& side) const {
  if (hub_ != nullptr) {
    side.page->RemoveDesk(side.desk);
  } else {
    side.page->Close();
  }
}

bool RemoteRelay::AwaitsRemoteAnswer(int question) const {
  std::lock_guard lock(mutex_);
  return side_ && side_->page && side_->page->AwaitsAnswer(side_->desk, question);
}

std::string RemoteRelay::CurrentLink() const {
  std::lock_guard lock(mutex_);
  return side_ && side_->page ? side_->page->CurrentLink(side_->desk) : std::string();
}

int RemoteRelay::PagePort() const {
  std::lock_guard lock(mutex_);
  return side_ && side_->page ? side_->page->Port() : 0;
}

void RemoteRelay::Closing(const std::string& what) {
  std::lock_guard lock(mutex_);
  if (side_) side_->host->Closing(what);
}

void RemoteRelay::AddLog(const LogEntry& entry) {
  {
    std::lock_guard lock(mutex_);
    if (side_) side_->host->AddLog(entry);
  }
  front_.AddLog(entry);
}

void RemoteRelay::PublishEvent(const EngineEvent& event) {
  {
    std::lock_guard lock(mutex_);
    if (side_) side_->host->PublishEvent(event);
  }
  front_.PublishEvent(event);
}

void RemoteRelay::VerificationNeeded(const VerificationRequest& request) {
  {
    std::lock_guard lock(mutex_);
    open_ = request;
    if (side_) side_->host->VerificationNeeded(request);
  }
  front_.VerificationNeeded(request);
}

void RemoteRelay::VerificationClosed(int question) {
  {
    std::lock_guard lock(mutex_);
    if (open_ && open_->question == question) open_.reset();
    if (side_) side_->host->VerificationClosed(question);
  }
  front_.VerificationClosed(question);
}

void RemoteRelay::SessionLost() {
  {
    std::lock_guard lock(mutex_);
    if (side_) side_->host->SessionLost();
  }
  front_.SessionLost();
}

// The page refuses everything first: no answer is to reach an engine that is ending. It stops
// here, on the engine's thread and outside the lock, so that closing the window finds it gone.
void RemoteRelay::Stopped() {
  std::shared_ptr<Side> side;
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    open_.reset();
    side = side_;
  }
  // Outside the lock: the page's RemoveDesk waits for an answer on its way, whose delivery may
  // need this relay.
  if (side) {
    side->host->Stopped();
    if (hub_ == nullptr && side->page) side->page->Stop();  // a shared page goes on for others
  }
  front_.Stopped();
}

}  // namespace vandri
