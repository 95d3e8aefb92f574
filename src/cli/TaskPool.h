#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <thread>

namespace vandri::cli {

// The threads on which the accounts of `run` sign in, set themselves up and close: a few at a
// time, each task on a thread that ends once nothing waits. A task may block (a captcha
// waiting for its code, a login service that does not answer), and so it holds no other for
// long: a task that has waited its `patience` while every thread is busy gets a thread more.
class TaskPool {
 public:
  TaskPool(std::string threadName, std::size_t steadyThreads, std::chrono::milliseconds patience);
  // Waits for the tasks posted before to end.
  ~TaskPool();
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;

  void Post(std::function<void()> task);
  // A thread more when the oldest task has waited its patience (every thread is busy then);
  // whoever waits on the tasks calls this now and then.
  void Unstick();
  std::size_t Threads() const;

 private:
  struct Worker {
    std::thread thread;
    bool finished = false;
  };
  void Run(Worker& self);
  // The lock is held.
  void StartWorker();
  void Reap();

  const std::string threadName_;
  const std::size_t steadyThreads_;
  const std::chrono::milliseconds patience_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::pair<std::chrono::steady_clock::time_point, std::function<void()>>> tasks_;
  std::list<Worker> workers_;
  std::size_t running_ = 0;  // workers not finished
  bool stopping_ = false;
};

}  // namespace vandri::cli
