/*
 * Each Worker owns one channel, one queue and one thread. Notifier hands every notice to all
 * workers as one shared immutable copy, and WaitIdle waits on each worker in turn. Destroying a
 * worker sets its closing flag, interrupts any retry pause and joins its thread.
 */
#include "core/remote/Notifier.h"

namespace vandri {

class Notifier::Worker {
 public:
  Worker(Clock& clock, const LogLine& log, std::unique_ptr<NoticeChannel> channel)
      : clock_(clock), log_(log), channel_(std::move(channel)) {
    thread_ = std::thread([this] { Run(); });
  }

  ~Worker() {
    {
      std::lock_guard lock(mutex_);
      closing_ = true;
    }
    changed_.notify_all();
    wake_.Notify();
    thread_.join();
  }

  void Push(std::shared_ptr<const Notice> notice) {
    {
      std::lock_guard lock(mutex_);
      // At the limit the oldest queued notice is dropped, so the newest one is always kept.
      if (queue_.size() >= kQueueLimit) queue_.pop_front();
      queue_.push_back(std::move(notice));
    }
    changed_.notify_all();
  }

  void WaitIdle() {
    std::unique_lock lock(mutex_);
    // busy_ counts too: a notice already popped but still being delivered keeps WaitIdle waiting.
    changed_.wait(lock, [this] { return queue_.empty() && !busy_; });
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return closing_ || !queue_.empty(); });
      // When closing, the loop keeps taking notices until the queue is empty; only then does the
      // thread end.
      if (queue_.empty()) return;
      std::shared_ptr<const Notice> notice = std::move(queue_.front());
      queue_.pop_front();
      busy_ = true;
      // The lock is released during Send, so Push and WaitIdle are not held up by a slow channel.
      lock.unlock();
      Deliver(*notice);
      lock.lock();
      busy_ = false;
      changed_.notify_all();
    }
  }

  void Deliver(const Notice& notice) {
    std::string reason;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
      try {
        channel_->Send(notice);
        return;
      } catch (const std::exception& error) {
        reason = error.what();
      }
      // Once closing, a failure is not retried. Otherwise the pause grows with the attempt: 10 s
      // after the first failure, 20 s after the second.
      if (attempt == kAttempts || IsClosing()) break;
      clock_.Sleep(std::chrono::duration_cast<std::chrono::milliseconds>(kRetryPause) * attempt,
                   wake_);
    }
    log_("[系统]远程提醒（" + channel_->Name() + "）发送失败：" + reason);
  }

  bool IsClosing() {
    std::lock_guard lock(mutex_);
    return closing_;
  }

  Clock& clock_;
  const LogLine& log_;
  std::unique_ptr<NoticeChannel> channel_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::shared_ptr<const Notice>> queue_;
  bool busy_ = false;
  bool closing_ = false;
  Wakeup wake_;
  std::thread thread_;
};

Notifier::Notifier(Clock& clock, LogLine log) : clock_(clock), log_(std::move(log)) {}

Notifier::~Notifier() {
  // Joins every worker first, while log_, which each worker holds by reference, still exists.
  workers_.clear();
}

void Notifier::AddChannel(std::unique_ptr<NoticeChannel> channel) {
  workers_.push_back(std::make_unique<Worker>(clock_, log_, std::move(channel)));
}

void Notifier::Send(Notice notice) {
  // One shared copy serves all workers, so a picture is stored once however many channels there
  // are.
  auto shared = std::make_shared<const Notice>(std::move(notice));
  for (auto& worker : workers_) worker->Push(shared);
}

void Notifier::WaitIdle() {
  for (auto& worker : workers_) worker->WaitIdle();
}

}  // namespace vandri
