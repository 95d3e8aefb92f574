#include "core/engine/CatalogueCache.h"

#include "core/engine/ActionRunner.h"

namespace vandri {

CatalogueCache::Claim CatalogueCache::Take(const std::string& url,
                                           const std::function<bool()>& quitting) {
  std::unique_lock lock(mutex_);
  File& file = files_[url];
  changed_.wait(lock, [&] { return !file.reading || quitting(); });
  if (quitting()) throw EngineQuit{};
  if (auto tables = file.tables.lock()) return Claim{std::move(tables)};
  file.reading = true;
  return Claim{};
}

void CatalogueCache::Keep(const std::string& url, const std::shared_ptr<const GameTables>& tables) {
  {
    std::lock_guard lock(mutex_);
    File& file = files_[url];
    file.reading = false;
    file.tables = tables;
  }
  changed_.notify_all();
}

void CatalogueCache::Drop(const std::string& url) {
  {
    std::lock_guard lock(mutex_);
    File& file = files_[url];
    file.reading = false;
    file.tables.reset();
  }
  changed_.notify_all();
}

void CatalogueCache::Interrupt() {
  // Taken and let go, so that a waiter between its test of the flag and its wait sees the call.
  { std::lock_guard lock(mutex_); }
  changed_.notify_all();
}

}  // namespace vandri
