#include "core/ledger/LogFile.h"

#include <pthread.h>
#include <spdlog/async.h>
#include <spdlog/async_logger.h>
#include <spdlog/sinks/rotating_file_sink.h>

#include <atomic>

#include "core/session/PrivateFiles.h"

namespace vandri {
namespace {

constexpr std::size_t kQueuedLines = 8192;

}  // namespace

LogFile::LogFile(const std::filesystem::path& file, Options options) {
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
  // Kept apart from the library's registry and its shared pool: each account's file has its own
  // thread, and nothing global outlives the object.
  pool_ = std::make_shared<spdlog::details::thread_pool>(
      kQueuedLines, 1, [] { pthread_setname_np(pthread_self(), "vandri-logfile"); });
  try {
    // The first of the files is the current one; the library counts only the rotated ones.
    auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(
        file.string(), options.maxBytes, options.files > 0 ? options.files - 1 : 0, false,
        handlers);
    logger_ = std::make_shared<spdlog::async_logger>(file.string(), std::move(sink), pool_,
                                                     spdlog::async_overflow_policy::block);
  } catch (const spdlog::spdlog_ex& e) {
    throw std::runtime_error(e.what());
  }
  logger_->set_pattern("%v");
  // Each line reaches the file as it is written, so that a killed program leaves its last lines.
  logger_->flush_on(spdlog::level::trace);
  auto told = std::make_shared<std::atomic<bool>>(false);
  logger_->set_error_handler([told, say = std::move(options.systemLine)](const std::string& what) {
    if (say && !told->exchange(true)) say("[系统]日志文件写入失败：" + what);
  });
}

LogFile::~LogFile() {
  // The queued lines hold the logger; the pool writes them all before its thread ends.
  logger_.reset();
  pool_.reset();
}

void LogFile::Write(const std::string& line) {
  logger_->log(spdlog::level::info, spdlog::string_view_t(line.data(), line.size()));
}

}  // namespace vandri
