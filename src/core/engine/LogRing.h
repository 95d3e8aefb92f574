#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "core/engine/LogEntry.h"

namespace vandri {

// The last lines of the log, for a front (or a page) that comes late. Any thread.
class LogRing {
 public:
  explicit LogRing(std::size_t capacity = 2000) : capacity_(capacity) {}

  LogEntry Append(BeijingTime time, std::string text);
  // The kept entries whose id is above `id`, oldest first.
  std::vector<LogEntry> After(std::uint64_t id) const;

 private:
  std::size_t capacity_;
  mutable std::mutex mutex_;
  std::deque<LogEntry> entries_;
  std::uint64_t lastId_ = 0;
};

}  // namespace vandri
