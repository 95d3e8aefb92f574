#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/engine/EngineEvents.h"
#include "core/ledger/LedgerRow.h"

namespace vandri {

class LedgerWriter;
class LogFile;

// Where an account's records live in the data folder: card/<QQ>/ledger.sqlite and
// card/<QQ>/vandri.log. A QQ text that is not all digits never becomes part of a path: these
// throw std::invalid_argument instead.
std::filesystem::path LedgerPath(const std::filesystem::path& dataFolder, const std::string& qq);
std::filesystem::path LogFilePath(const std::filesystem::path& dataFolder, const std::string& qq);

// What a front keeps of one account's engine beside its settings: the ledger of its events and
// the log file of its lines. Whoever owns the engine owns one and feeds it; nothing here waits
// for the disk.
class AccountRecords {
 public:
  struct Options {
    // "[系统]" lines about the records themselves, from the records' threads.
    std::function<void(const std::string& line)> systemLine;
    // Each event once it is in the ledger, from the ledger's thread.
    std::function<void(const LedgerRow& row)> committed;
  };

  // A log file that cannot be opened is said in a "[系统]" line, and the ledger goes on alone.
  AccountRecords(const std::filesystem::path& dataFolder, const std::string& qq, Options options);
  // Writes what is queued.
  ~AccountRecords();
  AccountRecords(const AccountRecords&) = delete;
  AccountRecords& operator=(const AccountRecords&) = delete;

  // Any thread.
  void AddLine(const std::string& line);
  void AddEvent(const EngineEvent& event);
  // Waits until every event added before is in the ledger.
  void FlushLedger();

 private:
  std::unique_ptr<LedgerWriter> ledger_;
  std::unique_ptr<LogFile> logFile_;
};

}  // namespace vandri
