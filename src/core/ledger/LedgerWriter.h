#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "core/engine/EngineEvents.h"
#include "core/ledger/LedgerRow.h"
#include "core/ledger/WriterPool.h"

namespace vandri {

class Ledger;

// Writes an account's events into its ledger on a thread of the writer pool, each in a
// transaction of its own. Append never waits for the disk and nothing appended is dropped: when
// the disk is slow the queue grows (a "[系统]" line says so once it passes `highWater`), and a
// write that fails is said once and tried again, with a growing pause, until it succeeds; the
// pause holds no thread. The ledger is open only while events wait for it, so that an account
// at rest holds none of its three descriptors.
class LedgerWriter : private WriterPool::Lane {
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

  // `pool` writes; none: the pool every account of the program shares.
  LedgerWriter(std::filesystem::path file, Options options,
               std::shared_ptr<WriterPool> pool = nullptr);
  // Writes what is queued, then ends. A ledger that cannot be written then is not waited for:
  // what is left is said in one "[系统]" line.
  ~LedgerWriter() override;
  LedgerWriter(const LedgerWriter&) = delete;
  LedgerWriter& operator=(const LedgerWriter&) = delete;

  // Any thread; returns at once.
  void Append(const EngineEvent& event);
  // Waits until every event appended before is committed. Not on a thread of the pool.
  void Flush();
  std::size_t Queued() const;

 private:
  Turn Serve() override;
  // The front event into the ledger; false when the write failed (said, and its retry set).
  bool WriteFront(std::unique_lock<std::mutex>& lock, Turn& turn);
  void Say(const std::string& line);

  std::filesystem::path file_;
  Options options_;
  std::shared_ptr<WriterPool> pool_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<EngineEvent> queue_;
  bool serving_ = false;  // a turn is writing
  bool stopping_ = false;
  bool toldLong_ = false;
  bool failing_ = false;
  bool triedWhileStopping_ = false;
  std::chrono::milliseconds pause_;
  std::chrono::steady_clock::time_point nextTry_;
  // Only the turn under way touches it.
  std::unique_ptr<Ledger> ledger_;
};

}  // namespace vandri
