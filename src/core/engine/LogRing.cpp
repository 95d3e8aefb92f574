/*
 * Keeps the newest log entries in a deque under one mutex, numbering them from 1, and answers a
 * front's request for later lines by id arithmetic.
 */
#include "core/engine/LogRing.h"

#include <algorithm>

namespace vandri {

LogEntry LogRing::Append(BeijingTime time, std::string text) {
  std::lock_guard lock(mutex_);
  entries_.push_back(LogEntry{++lastId_, time, std::move(text)});
  if (entries_.size() > capacity_) entries_.pop_front();
  return entries_.back();
}

std::vector<LogEntry> LogRing::After(std::uint64_t id) const {
  std::lock_guard lock(mutex_);
  // Ids are consecutive, so the first wanted entry is found by arithmetic.
  if (entries_.empty() || id >= lastId_) return {};
  const std::uint64_t first = entries_.front().id;
  // E.g. kept ids 5 to 9 with id 6 give skip 2, returning 7 to 9; id 3 gives all five.
  const std::size_t skip = id < first ? 0 : static_cast<std::size_t>(id - first + 1);
  return std::vector<LogEntry>(entries_.begin() + static_cast<std::ptrdiff_t>(skip),
                               entries_.end());
}

}  // namespace vandri
