#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/engine/EngineEvents.h"
#include "core/engine/LogEntry.h"
#include "core/ledger/LedgerRow.h"

namespace vandri {

class Clock;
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
    // "[系统]" lines about the records themselves, to be shown; from the records' threads. They
    // are in the log file already (but for the file's own failures).
    std::function<void(const LogEntry& line)> systemLine;
    // Each event once it is in the ledger, from the ledger's thread.
    std::function<void(const LedgerRow& row)> committed;
  };

  // A log file that cannot be opened is said in a "[系统]" line, and the ledger goes on alone.
  // `clock` stamps the records' own lines and outlives the object.
  AccountRecords(const std::filesystem::path& dataFolder, const std::string& qq, const Clock& clock,
                 Options options);
  // Writes what is queued.
  ~AccountRecords();
  AccountRecords(const AccountRecords&) = delete;
  AccountRecords& operator=(const AccountRecords&) = delete;

  // Any thread. `line` as the log pane shows it: the time stamp, one blank, the text.
  void AddLine(const std::string& line);
  void AddEvent(const EngineEvent& event);
  // Waits until every event added before is in the ledger.
  void FlushLedger();

 private:
  void Say(const std::string& text, bool intoFile);

  const Clock& clock_;
  std::function<void(const LogEntry& line)> show_;
  // The file first: the ledger's thread may speak as soon as it starts.
  std::unique_ptr<LogFile> logFile_;
  std::unique_ptr<LedgerWriter> ledger_;
};

}  // namespace vandri
