#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/remote/NoticeChannel.h"
#include "core/session/Clock.h"

namespace vandri {

// Sends notices over every channel at once without holding up the caller: each channel has its
// own queue and worker thread, so a channel that hangs until its time-out or fails delays no
// other. A failed send is tried again after a pause, kAttempts times in all; then one "[系统]"
// line goes to the log callback (from the worker's thread) and the notice is dropped.
class Notifier {
 public:
  using LogLine = std::function<void(const std::string& text)>;

  static constexpr int kAttempts = 3;
  static constexpr std::chrono::seconds kRetryPause{10};
  // A channel that is down for long does not pile up pictures without end.
  static constexpr std::size_t kQueueLimit = 32;

  Notifier(Clock& clock, LogLine log);
  // Sends what is queued with one attempt each, then ends the workers.
  ~Notifier();
  Notifier(const Notifier&) = delete;
  Notifier& operator=(const Notifier&) = delete;

  // Before the first Send.
  void AddChannel(std::unique_ptr<NoticeChannel> channel);
  bool HasChannels() const { return !workers_.empty(); }
  // Any thread; returns at once.
  void Send(Notice notice);
  // Blocks until every channel has sent or given up on everything queued so far.
  void WaitIdle();

 private:
  class Worker;

  Clock& clock_;
  LogLine log_;
  std::vector<std::unique_ptr<Worker>> workers_;
};

}  // namespace vandri
