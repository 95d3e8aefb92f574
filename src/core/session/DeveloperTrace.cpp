#include "core/session/DeveloperTrace.h"

#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

namespace vandri {

void DeveloperTrace(std::string_view line) {
  // Made on first use and kept to the end, so that a line from a thread still ending finds it.
  static const auto trace = [] {
    auto logger = spdlog::stderr_logger_mt("vandri-trace");
    logger->set_pattern("%Y-%m-%d %H:%M:%S.%e vandri: %v");
    logger->flush_on(spdlog::level::info);
    return logger;
  }();
  trace->info(line);
}

}  // namespace vandri
