#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vandri {

// A few named threads that write the records of every account of the program. Each account's
// file is a lane: its work runs on one thread at a time, in turns taken round the lanes that
// have work, so that a lane with a long backlog, or one whose disk is slow, holds one thread
// for one turn while the other threads go on with the other lanes. Threads start as lanes need
// them, up to `mostThreads`, and stay until the pool goes.
class WriterPool {
 public:
  class Lane {
   public:
    virtual ~Lane() = default;

   protected:
    Lane() = default;
    Lane(const Lane&) = delete;
    Lane& operator=(const Lane&) = delete;

    struct Turn {
      bool more = false;  // queued work left: another turn after the other lanes' turns
      // Nothing before then (a pause before another try), unless woken.
      std::optional<std::chrono::steady_clock::time_point> resumeAt;
    };
    // On a thread of the pool, never on two at once: a bounded share of the lane's work.
    virtual Turn Serve() = 0;

   private:
    friend class WriterPool;
    enum class State { kIdle, kReady, kServing, kResting };
    State state_ = State::kIdle;
    bool woken_ = false;  // woken while served: another turn follows
    std::chrono::steady_clock::time_point resumeAt_;
  };

  WriterPool(std::string threadName, std::size_t mostThreads);
  // Every lane has left before.
  ~WriterPool();
  WriterPool(const WriterPool&) = delete;
  WriterPool& operator=(const WriterPool&) = delete;

  // Any thread: `lane` has work; a resting lane is served at once (its Serve decides whether
  // its pause is over).
  void Wake(Lane& lane);
  // Waits while `lane` is being served; after it the pool never touches it. Its owner calls
  // this before the lane goes, and wakes it no more.
  void Leave(Lane& lane);

  // The pool the program's accounts share for their log files, and the one for their ledgers:
  // made when the first account's records open and ended when the last account's close.
  static std::shared_ptr<WriterPool> ForLogFiles();
  static std::shared_ptr<WriterPool> ForLedgers();

 private:
  void Run();
  // The lock is held.
  void MakeReady(Lane& lane);

  const std::string threadName_;
  const std::size_t mostThreads_;
  std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable served_;
  std::deque<Lane*> ready_;
  std::vector<Lane*> resting_;
  std::size_t idle_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace vandri
