#include "core/ledger/LedgerWriter.h"

#include <algorithm>

#include "core/ledger/Ledger.h"

namespace vandri {
namespace {

// A turn's share: a backlog of one account's events waits behind the other accounts' turns.
constexpr int kTurnRows = 64;

}  // namespace

LedgerWriter::LedgerWriter(std::filesystem::path file, Options options,
                           std::shared_ptr<WriterPool> pool)
    : file_(std::move(file)),
      options_(std::move(options)),
      pool_(pool ? std::move(pool) : WriterPool::ForLedgers()),
      pause_(options_.firstRetry) {}

LedgerWriter::~LedgerWriter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  // A stop cuts a pause short: the program is closing, and gets one more try.
  pool_->Wake(*this);
  Flush();
  pool_->Leave(*this);
}

void LedgerWriter::Append(const EngineEvent& event) {
  bool tellLong = false;
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(event);
    if (queue_.size() > options_.highWater && !toldLong_) tellLong = toldLong_ = true;
  }
  pool_->Wake(*this);
  if (tellLong) {
    Say("[系统]账本待写入的记录已超过" + std::to_string(options_.highWater) +
        "条：磁盘写得慢，记录都保留着，会依次写入。");
  }
}

void LedgerWriter::Flush() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return queue_.empty() && !serving_; });
}

std::size_t LedgerWriter::Queued() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

void LedgerWriter::Say(const std::string& line) {
  if (options_.systemLine) options_.systemLine(line);
}

WriterPool::Lane::Turn LedgerWriter::Serve() {
  Turn turn;
  std::unique_lock lock(mutex_);
  if (failing_ && !stopping_ && std::chrono::steady_clock::now() < nextTry_) {
    turn.resumeAt = nextTry_;
    return turn;
  }
  serving_ = true;
  for (int row = 0; row < kTurnRows && !queue_.empty(); ++row) {
    if (!WriteFront(lock, turn)) break;
  }
  if (queue_.empty()) {
    // Closed before the queue counts as written: a flushed account holds no descriptor.
    lock.unlock();
    ledger_.reset();
    lock.lock();
  }
  turn.more = turn.more || (!queue_.empty() && !turn.resumeAt);
  serving_ = false;
  changed_.notify_all();
  return turn;
}

bool LedgerWriter::WriteFront(std::unique_lock<std::mutex>& lock, Turn& turn) {
  // The event stays queued until it is committed: a failed write takes it again.
  const EngineEvent event = queue_.front();
  const bool stopping = stopping_;
  lock.unlock();
  try {
    if (!ledger_) {
      ledger_ = std::make_unique<Ledger>(file_);
      ledger_->SetBusyTimeout(options_.busyTimeout);
    }
    LedgerRow row = RowOf(event);
    row.id = ledger_->Insert(row);
    if (failing_) Say("[系统]账本恢复写入。");
    failing_ = false;
    pause_ = options_.firstRetry;
    if (options_.committed) options_.committed(row);
    lock.lock();
    queue_.pop_front();
    if (toldLong_ && queue_.size() <= options_.highWater / 2) toldLong_ = false;
    return true;
  } catch (const std::exception& e) {
    // A connection that failed once is opened anew: whatever broke it may have mended.
    ledger_.reset();
    if (stopping && triedWhileStopping_) {
      lock.lock();
      const std::size_t left = queue_.size();
      queue_.clear();
      lock.unlock();
      Say("[系统]账本有" + std::to_string(left) + "条记录未能写入：" + e.what());
      lock.lock();
      return false;
    }
    if (!failing_) Say(std::string("[系统]账本写入失败，稍后重试：") + e.what());
    failing_ = true;
    triedWhileStopping_ = stopping;
    nextTry_ = std::chrono::steady_clock::now() + pause_;
    pause_ = std::min(pause_ * 2, options_.longestRetry);
    lock.lock();
    if (stopping_) {
      turn.more = true;
    } else {
      turn.resumeAt = nextTry_;
    }
    return false;
  }
}

}  // namespace vandri
