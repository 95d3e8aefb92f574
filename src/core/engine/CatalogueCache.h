#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "core/data/GameTables.h"

namespace vandri {

// The catalogue files of one program, shared by the engines of all its accounts: the game's
// catalogues are the same for every player, so the engine that asks for a file first reads it
// and every engine after it takes the same tables. A file is read again only when no engine
// holds it any more (so that signing every account out and one in again reads it anew, as a
// new login does with one account) or when its last read failed. Any thread.
class CatalogueCache {
 public:
  // What an engine gets for one file: the tables of a good read, or, when `tables` is null, the
  // turn to read the file itself and tell the cache Keep or Drop before anyone else may.
  struct Claim {
    std::shared_ptr<const GameTables> tables;
  };

  // Blocks while another engine reads `url`. Throws EngineQuit once `quitting` answers true; an
  // engine that quits wakes every waiter with Interrupt so that it is asked.
  Claim Take(const std::string& url, const std::function<bool()>& quitting);
  // The reader's good read of `url`, shared with the engines that come after; the reader holds
  // `tables` as long as it uses them.
  void Keep(const std::string& url, const std::shared_ptr<const GameTables>& tables);
  // The reader's read of `url` failed or was abandoned: the next engine to ask reads it.
  void Drop(const std::string& url);
  // Wakes every engine waiting in Take, so that a quitting one sees its flag.
  void Interrupt();

 private:
  struct File {
    bool reading = false;
    std::weak_ptr<const GameTables> tables;
  };

  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::string, File> files_;
};

}  // namespace vandri
