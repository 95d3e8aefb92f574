#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "core/engine/EngineEvents.h"
#include "core/ledger/LedgerRow.h"

namespace vandri {

// Writes an account's events into its ledger on a thread of its own, each in a transaction of
// its own. Append never waits for the disk and nothing appended is dropped: when the disk is
// slow the queue grows (a "[系统]" line says so once it passes `highWater`), and a write that
// fails is said once and tried again, with a growing pause, until it succeeds.
class LedgerWriter {
 public:
  struct Options {
    // Queued events past which the queue is said to be long; told again once it has drained
    // to half.
    std::size_t highWater = 10'000;
    std::chrono::milliseconds firstRetry{500};
    std::chrono::milliseconds longestRetry{30'000};
    // How long one write waits for another program's lock before it counts as failed.
    std::chrono::milliseconds busyTimeout{2'000};
    // The writer thread calls these: a "[系统]" line for the log, and each row once committed.
    std::function<void(const std::string& line)> systemLine;
    std::function<void(const LedgerRow& row)> committed;
  };

  LedgerWriter(std::filesystem::path file, Options options);
  // Writes what is queued, then ends. A ledger that cannot be written then is not waited for:
  // what is left is said in one "[系统]" line.
  ~LedgerWriter();
  LedgerWriter(const LedgerWriter&) = delete;
  LedgerWriter& operator=(const LedgerWriter&) = delete;

  // Any thread; returns at once.
  void Append(const EngineEvent& event);
  // Waits until every event appended before is committed. Not on the writer thread.
  void Flush();
  std::size_t Queued() const;

 private:
  void Run();
  void Say(const std::string& line);

  std::filesystem::path file_;
  Options options_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<EngineEvent> queue_;
  bool writing_ = false;  // the front row is being written
  bool stopping_ = false;
  bool toldLong_ = false;
  std::thread thread_;
};

}  // namespace vandri
