/*
 * Sets up one account's record keeping: it checks the QQ text and names the account's folder,
 * opens the log file, then opens the ledger writer. Say stamps the records' own lines with the
 * clock, writes them to the file when asked and hands them to the show callback. The order of
 * opening and closing matters: the ledger's callback writes into the file, so the file is opened
 * before the ledger and outlives it.
 */
#include "core/ledger/AccountRecords.h"

#include <stdexcept>

#include "core/ledger/LedgerWriter.h"
#include "core/ledger/LogFile.h"
#include "core/session/Clock.h"
#include "core/session/TextUtil.h"

namespace vandri {
namespace {

std::filesystem::path AccountFolder(const std::filesystem::path& dataFolder,
                                    const std::string& qq) {
  // The digit check runs before any path is built, so a text such as "../x" never names a folder.
  if (!IsAllDigits(qq)) throw std::invalid_argument("not a QQ number: " + qq);
  return dataFolder / "card" / qq;
}

}  // namespace

std::filesystem::path LedgerPath(const std::filesystem::path& dataFolder, const std::string& qq) {
  return AccountFolder(dataFolder, qq) / "ledger.sqlite";
}

std::filesystem::path LogFilePath(const std::filesystem::path& dataFolder, const std::string& qq) {
  return AccountFolder(dataFolder, qq) / "vandri.log";
}

AccountRecords::AccountRecords(const std::filesystem::path& dataFolder, const std::string& qq,
                               const Clock& clock, Options options)
    : clock_(clock), show_(std::move(options.systemLine)) {
  // This is computed outside the try, so a QQ text that is not all digits throws out of the
  // constructor instead of being caught below as a log file failure.
  const auto ledgerFile = LedgerPath(dataFolder, qq);
  try {
    // The file's own failure is not written into it: its thread would wait on itself.
    logFile_ = std::make_unique<LogFile>(
        LogFilePath(dataFolder, qq),
        LogFile::Options{1 << 20, 5, [this](const std::string& text) { Say(text, false); }});
  } catch (const std::exception& e) {
    // When this happens logFile_ stays null, and Say and AddLine then skip the file.
    Say(std::string("[系统]日志文件无法打开：") + e.what(), false);
  }
  LedgerWriter::Options ledger;
  // Unlike the log file's own callback, the ledger's lines also go into the file.
  ledger.systemLine = [this](const std::string& text) { Say(text, true); };
  ledger.committed = std::move(options.committed);
  ledger_ = std::make_unique<LedgerWriter>(ledgerFile, std::move(ledger));
}

void AccountRecords::Say(const std::string& text, bool intoFile) {
  // Line() is the stamped text the file keeps; the show callback gets the whole entry.
  const LogEntry line{0, clock_.BeijingNow(), text};
  if (intoFile && logFile_) logFile_->Write(line.Line());
  if (show_) show_(line);
}

// The ledger goes first: its last words may still go into the file.
AccountRecords::~AccountRecords() {
  ledger_.reset();
}

void AccountRecords::AddLine(const std::string& line) {
  if (logFile_) logFile_->Write(line);
}

void AccountRecords::AddEvent(const EngineEvent& event) {
  // Every constructor that returns has set ledger_, so these calls need no null check.
  ledger_->Append(event);
}

void AccountRecords::FlushLedger() {
  ledger_->Flush();
}

}  // namespace vandri
