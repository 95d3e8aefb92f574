#include "core/ledger/LogFile.h"

#include <spdlog/details/log_msg.h>
#include <spdlog/sinks/rotating_file_sink.h>

#include <stdexcept>
#include <vector>

#include "core/session/PrivateFiles.h"

namespace vandri {
namespace {

// A turn's share: a backlog of one account's lines waits behind the other accounts' turns.
constexpr std::size_t kTurnLines = 256;

}  // namespace

LogFile::LogFile(const std::filesystem::path& file, Options options,
                 std::shared_ptr<WriterPool> pool)
    : file_(file),
      options_(std::move(options)),
      pool_(pool ? std::move(pool) : WriterPool::ForLogFiles()) {
  try {
    // Opened once here, so that a file that cannot be is said before the first line is lost.
    Open();
  } catch (const spdlog::spdlog_ex& e) {
    throw std::runtime_error(e.what());
  }
}

LogFile::~LogFile() {
  Flush();
  pool_->Leave(*this);
}

void LogFile::Flush() {
  std::unique_lock lock(mutex_);
  written_.wait(lock, [this] { return unwritten_ == 0; });
}

std::unique_ptr<LogFile::Sink> LogFile::Open() const {
  // Every file of the log, the rotated ones too, is made 0600 before the library opens it (its
  // own would let the umask decide); a failure here leaves the library's open to say why.
  spdlog::file_event_handlers handlers;
  handlers.before_open = [](const spdlog::filename_t& name) {
    try {
      const std::filesystem::path path(name);
      CreatePrivateFolders(path.parent_path());
      CreatePrivateFile(path);
    } catch (const FileError&) {
    }
  };
  // The first of the files is the current one; the library counts only the rotated ones.
  auto sink = std::make_unique<Sink>(file_.string(), options_.maxBytes,
                                     options_.files > 0 ? options_.files - 1 : 0, false, handlers);
  sink->set_pattern("%v");
  return sink;
}

void LogFile::Write(const std::string& line) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(line);
    ++unwritten_;
  }
  pool_->Wake(*this);
}

WriterPool::Lane::Turn LogFile::Serve() {
  std::vector<std::string> lines;
  {
    std::lock_guard lock(mutex_);
    const std::size_t count = std::min(queue_.size(), kTurnLines);
    lines.assign(std::make_move_iterator(queue_.begin()),
                 std::make_move_iterator(queue_.begin() + static_cast<std::ptrdiff_t>(count)));
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(count));
  }
  try {
    if (!sink_) sink_ = Open();
    for (const std::string& line : lines) {
      sink_->log(spdlog::details::log_msg(spdlog::string_view_t(), spdlog::level::info,
                                          spdlog::string_view_t(line.data(), line.size())));
    }
    // Each turn's lines reach the file before the next turn, so that a killed program leaves
    // all it had written.
    sink_->flush();
  } catch (const std::exception& e) {
    sink_.reset();
    Failed(e.what());
  }
  Turn turn;
  std::unique_lock lock(mutex_);
  if (queue_.empty()) {
    // Closed before the lines count as written: a flushed account holds no descriptor.
    lock.unlock();
    sink_.reset();
    lock.lock();
  }
  unwritten_ -= lines.size();
  turn.more = !queue_.empty();
  lock.unlock();
  written_.notify_all();
  return turn;
}

void LogFile::Failed(const std::string& what) {
  {
    std::lock_guard lock(mutex_);
    if (told_) return;
    told_ = true;
  }
  if (options_.systemLine) options_.systemLine("[系统]日志文件写入失败：" + what);
}

}  // namespace vandri
