/*
 * Runs posted tasks on worker threads that start on demand and exit as soon as the queue is empty.
 * Post starts a worker while fewer than steadyThreads_ are running; Unstick adds one more whenever
 * the oldest queued task has waited at least patience_. Reap joins and drops finished workers on
 * the next Post or Unstick. The destructor waits for the queue to empty and then joins every
 * worker.
 */
#include "cli/TaskPool.h"

#include <pthread.h>

namespace vandri::cli {

TaskPool::TaskPool(std::string threadName, std::size_t steadyThreads,
                   std::chrono::milliseconds patience)
    : threadName_(std::move(threadName)), steadyThreads_(steadyThreads), patience_(patience) {}

TaskPool::~TaskPool() {
  {
    std::unique_lock lock(mutex_);
    stopping_ = true;
    changed_.wait(lock, [this] { return tasks_.empty(); });
  }
  changed_.notify_all();
  for (Worker& worker : workers_) worker.thread.join();
}

void TaskPool::Post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    Reap();
    tasks_.emplace_back(std::chrono::steady_clock::now(), std::move(task));
    if (running_ < steadyThreads_) StartWorker();
  }
  changed_.notify_one();
}

void TaskPool::Unstick() {
  std::lock_guard lock(mutex_);
  Reap();
  if (!tasks_.empty() && std::chrono::steady_clock::now() - tasks_.front().first >= patience_) {
    StartWorker();
  }
}

std::size_t TaskPool::Threads() const {
  std::lock_guard lock(mutex_);
  return running_;
}

void TaskPool::StartWorker() {
  Worker& worker = workers_.emplace_back();
  ++running_;
  // The thread keeps a reference to its workers_ entry until it sets finished; Reap erases the
  // entry only after joining the thread.
  worker.thread = std::thread([this, &worker] {
    pthread_setname_np(pthread_self(), threadName_.c_str());
    Run(worker);
  });
}

void TaskPool::Reap() {
  for (auto at = workers_.begin(); at != workers_.end();) {
    if (at->finished) {
      at->thread.join();
      at = workers_.erase(at);
    } else {
      ++at;
    }
  }
}

void TaskPool::Run(Worker& self) {
  std::unique_lock lock(mutex_);
  while (!tasks_.empty()) {
    auto task = std::move(tasks_.front().second);
    tasks_.pop_front();
    lock.unlock();
    task();
    // Destroys the callable and whatever it captured before the lock is taken again.
    task = nullptr;
    lock.lock();
  }
  --running_;
  self.finished = true;
  changed_.notify_all();
}

}  // namespace vandri::cli
