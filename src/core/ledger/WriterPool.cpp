/*
 * Runs every lane's work on a capped set of threads, taking turns round the lanes that have work.
 * Wake and Run share the ready queue, the resting list, the idle count and each lane's state, all
 * under `mutex_`. Wake or an ended pause puts a lane at the back of `ready_`. A thread takes the
 * front lane, serves it without the lock, then puts it back, rests it until its time or lets it go
 * idle. Leave waits out a lane's turn, and the destructor lets the threads return once no lane is
 * ready.
 */
#include "core/ledger/WriterPool.h"

#include <pthread.h>

#include <algorithm>

namespace vandri {
namespace {

// The log files take little work a line, and the ledgers' writes may each wait out another
// program's lock: a thread more for them.
constexpr std::size_t kLogFileThreads = 2;
constexpr std::size_t kLedgerThreads = 4;

// The pool is held weakly here, so it lives only while some caller keeps its shared_ptr; the next
// call after that makes a new one. The mutex keeps two first callers from making two pools.
std::shared_ptr<WriterPool> Shared(std::weak_ptr<WriterPool>& slot, std::mutex& turn,
                                   const char* name, std::size_t threads) {
  const std::lock_guard lock(turn);
  auto pool = slot.lock();
  if (!pool) {
    pool = std::make_shared<WriterPool>(name, threads);
    slot = pool;
  }
  return pool;
}

}  // namespace

// A cap of 0 becomes 1, so a ready lane always gets a thread.
WriterPool::WriterPool(std::string threadName, std::size_t mostThreads)
    : threadName_(std::move(threadName)), mostThreads_(std::max<std::size_t>(mostThreads, 1)) {}

WriterPool::~WriterPool() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock so a thread between its check of `stopping_` and its wait cannot miss the
    // notify.
    stopping_ = true;
  }
  work_.notify_all();
  // Threads return only when `ready_` is empty, so ready lanes are served first; resting lanes are
  // not waited for.
  for (std::thread& thread : threads_) thread.join();
}

std::shared_ptr<WriterPool> WriterPool::ForLogFiles() {
  static std::mutex turn;
  static std::weak_ptr<WriterPool> pool;
  return Shared(pool, turn, "vandri-logfile", kLogFileThreads);
}

std::shared_ptr<WriterPool> WriterPool::ForLedgers() {
  static std::mutex turn;
  static std::weak_ptr<WriterPool> pool;
  return Shared(pool, turn, "vandri-ledger", kLedgerThreads);
}

void WriterPool::Wake(Lane& lane) {
  {
    std::lock_guard lock(mutex_);
    // A lane being served is not queued twice: `woken_` makes Run queue it again after this turn.
    if (lane.state_ == Lane::State::kServing) {
      lane.woken_ = true;
      return;
    }
    if (lane.state_ == Lane::State::kResting) {
      std::erase(resting_, &lane);
    } else if (lane.state_ == Lane::State::kReady) {
      return;
    }
    MakeReady(lane);
  }
  work_.notify_one();
}

void WriterPool::MakeReady(Lane& lane) {
  lane.state_ = Lane::State::kReady;
  ready_.push_back(&lane);
  // A thread starts only when none waits idle and the cap allows; with a cap of 4, two threads and
  // both busy, a third starts.
  if (idle_ == 0 && threads_.size() < mostThreads_) {
    threads_.emplace_back([this] {
      pthread_setname_np(pthread_self(), threadName_.c_str());
      Run();
    });
  }
}

void WriterPool::Leave(Lane& lane) {
  std::unique_lock lock(mutex_);
  // `served_` is notified after every turn, so this returns once the lane's turn ends.
  served_.wait(lock, [&] { return lane.state_ != Lane::State::kServing; });
  std::erase(ready_, &lane);
  std::erase(resting_, &lane);
  lane.state_ = Lane::State::kIdle;
}

void WriterPool::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // Lanes whose pause is over take their turn after those already waiting.
    const auto now = std::chrono::steady_clock::now();
    auto next = std::chrono::steady_clock::time_point::max();
    for (auto at = resting_.begin(); at != resting_.end();) {
      Lane& lane = **at;
      if (lane.resumeAt_ <= now) {
        at = resting_.erase(at);
        lane.state_ = Lane::State::kReady;
        ready_.push_back(&lane);
      } else {
        next = std::min(next, lane.resumeAt_);
        ++at;
      }
    }
    if (ready_.empty()) {
      if (stopping_) return;
      ++idle_;
      if (next == std::chrono::steady_clock::time_point::max()) {
        work_.wait(lock);
      } else {
        // No lane is ready, so the thread sleeps until the earliest pause ends or a Wake comes.
        work_.wait_until(lock, next);
      }
      --idle_;
      continue;
    }
    Lane& lane = *ready_.front();
    ready_.pop_front();
    // Another idle thread takes the next ready lane while this one serves.
    if (!ready_.empty() && idle_ > 0) work_.notify_one();
    lane.state_ = Lane::State::kServing;
    lane.woken_ = false;
    // Serve runs without the lock, so Wake may come meanwhile and only sets `woken_`.
    lock.unlock();
    const Lane::Turn turn = lane.Serve();
    lock.lock();
    if (turn.more || lane.woken_) {
      lane.state_ = Lane::State::kReady;
      ready_.push_back(&lane);
    } else if (turn.resumeAt) {
      lane.state_ = Lane::State::kResting;
      lane.resumeAt_ = *turn.resumeAt;
      resting_.push_back(&lane);
    } else {
      lane.state_ = Lane::State::kIdle;
    }
    served_.notify_all();
  }
}

}  // namespace vandri
