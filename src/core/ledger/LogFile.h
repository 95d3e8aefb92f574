#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace spdlog {
class async_logger;
namespace details {
class thread_pool;
}
}  // namespace spdlog

namespace vandri {

// The log of one account as a file that outlives the program: every line the log pane shows,
// byte for byte, appended on a thread of its own; the file rotates at `maxBytes` and at most
// `files` files are kept (vandri.log, vandri.1.log, ...). Emptying the pane leaves it alone.
class LogFile {
 public:
  struct Options {
    std::size_t maxBytes = 1 << 20;
    std::size_t files = 5;
    // A write that failed, said once; from the file's thread.
    std::function<void(const std::string& line)> systemLine;
  };

  // Throws std::runtime_error when the file cannot be opened.
  LogFile(const std::filesystem::path& file, Options options);
  // Writes every line queued before it returns.
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  // Any thread; the line is queued and written in order. It waits only when thousands of lines
  // are queued and the disk has stopped taking them.
  void Write(const std::string& line);

 private:
  std::shared_ptr<spdlog::details::thread_pool> pool_;
  std::shared_ptr<spdlog::async_logger> logger_;
};

}  // namespace vandri
