#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "core/ledger/WriterPool.h"

namespace spdlog::sinks {
template <typename Mutex>
class rotating_file_sink;
}  // namespace spdlog::sinks

namespace vandri {

// The log of one account as a file that outlives the program: every line the log pane shows,
// byte for byte, appended by a thread of the writer pool; the file rotates at `maxBytes` and at
// most `files` files are kept (vandri.log, vandri.1.log, ...). Emptying the pane leaves it alone.
// The file is open only while lines wait for it, so that an account at rest holds no descriptor.
class LogFile : private WriterPool::Lane {
 public:
  struct Options {
    std::size_t maxBytes = 1 << 20;
    std::size_t files = 5;
    // A write that failed, said once; from the pool's thread.
    std::function<void(const std::string& line)> systemLine;
  };

  // Throws std::runtime_error when the file cannot be opened. `pool` writes; none: the pool
  // every account of the program shares.
  LogFile(const std::filesystem::path& file, Options options,
          std::shared_ptr<WriterPool> pool = nullptr);
  // Writes every line queued before it returns.
  ~LogFile() override;

  // Any thread; the line is queued and written in order. It never waits for the disk: the
  // queue grows while the disk is slow.
  void Write(const std::string& line);
  // Waits until every line written before is in the file. Not on a thread of the pool.
  void Flush();

 private:
  using Sink = spdlog::sinks::rotating_file_sink<std::mutex>;
  Turn Serve() override;
  // Opens the file as the library rotates it; throws what the library throws.
  std::unique_ptr<Sink> Open() const;
  void Failed(const std::string& what);

  std::filesystem::path file_;
  Options options_;
  std::shared_ptr<WriterPool> pool_;
  std::mutex mutex_;
  std::condition_variable written_;
  std::deque<std::string> queue_;
  std::size_t unwritten_ = 0;  // queued, and taken by the turn under way
  bool told_ = false;
  // Only the turn under way touches it.
  std::unique_ptr<Sink> sink_;
};

}  // namespace vandri
