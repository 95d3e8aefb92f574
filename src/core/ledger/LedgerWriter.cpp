#include "core/ledger/LedgerWriter.h"

#include <pthread.h>

#include <algorithm>
#include <memory>

#include "core/ledger/Ledger.h"

namespace vandri {

LedgerWriter::LedgerWriter(std::filesystem::path file, Options options)
    : file_(std::move(file)), options_(std::move(options)) {
  thread_ = std::thread([this] {
    pthread_setname_np(pthread_self(), "vandri-ledger");
    Run();
  });
}

LedgerWriter::~LedgerWriter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void LedgerWriter::Append(const EngineEvent& event) {
  bool tellLong = false;
  std::size_t queued = 0;
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(event);
    queued = queue_.size();
    if (queued > options_.highWater && !toldLong_) tellLong = toldLong_ = true;
  }
  changed_.notify_all();
  if (tellLong) {
    Say("[系统]账本待写入的记录已超过" + std::to_string(options_.highWater) +
        "条：磁盘写得慢，记录都保留着，会依次写入。");
  }
}

void LedgerWriter::Flush() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return queue_.empty() && !writing_; });
}

std::size_t LedgerWriter::Queued() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

void LedgerWriter::Say(const std::string& line) {
  if (options_.systemLine) options_.systemLine(line);
}

void LedgerWriter::Run() {
  std::unique_ptr<Ledger> ledger;
  std::chrono::milliseconds pause = options_.firstRetry;
  bool failing = false;
  bool triedWhileStopping = false;
  for (;;) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;
    // The event stays queued until it is committed: a failed write takes it again.
    const EngineEvent event = queue_.front();
    writing_ = true;
    const bool stopping = stopping_;
    lock.unlock();

    try {
      if (!ledger) {
        ledger = std::make_unique<Ledger>(file_);
        ledger->SetBusyTimeout(options_.busyTimeout);
      }
      LedgerRow row = RowOf(event);
      row.id = ledger->Insert(row);
      if (failing) Say("[系统]账本恢复写入。");
      failing = false;
      pause = options_.firstRetry;
      if (options_.committed) options_.committed(row);
      lock.lock();
      queue_.pop_front();
      writing_ = false;
      if (toldLong_ && queue_.size() <= options_.highWater / 2) toldLong_ = false;
      lock.unlock();
      changed_.notify_all();
    } catch (const std::exception& e) {
      // A connection that failed once is opened anew: whatever broke it may have mended.
      ledger.reset();
      if (stopping && triedWhileStopping) {
        lock.lock();
        const std::size_t left = queue_.size();
        queue_.clear();
        writing_ = false;
        lock.unlock();
        changed_.notify_all();
        Say("[系统]账本有" + std::to_string(left) + "条记录未能写入：" + e.what());
        return;
      }
      if (!failing) Say(std::string("[系统]账本写入失败，稍后重试：") + e.what());
      failing = true;
      triedWhileStopping = stopping;
      lock.lock();
      writing_ = false;
      changed_.notify_all();
      // A stop cuts the pause short: the program is closing, and gets one more try.
      changed_.wait_for(lock, pause, [this] { return stopping_; });
      pause = std::min(pause * 2, options_.longestRetry);
    }
  }
}

}  // namespace vandri
