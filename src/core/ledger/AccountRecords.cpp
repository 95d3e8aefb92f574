#include "core/ledger/AccountRecords.h"

#include <stdexcept>

#include "core/ledger/LedgerWriter.h"
#include "core/ledger/LogFile.h"
#include "core/session/TextUtil.h"

namespace vandri {
namespace {

std::filesystem::path AccountFolder(const std::filesystem::path& dataFolder,
                                    const std::string& qq) {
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
                               Options options) {
  LedgerWriter::Options ledger;
  ledger.systemLine = options.systemLine;
  ledger.committed = std::move(options.committed);
  ledger_ = std::make_unique<LedgerWriter>(LedgerPath(dataFolder, qq), std::move(ledger));
  try {
    logFile_ = std::make_unique<LogFile>(LogFilePath(dataFolder, qq),
                                         LogFile::Options{1 << 20, 5, options.systemLine});
  } catch (const std::exception& e) {
    if (options.systemLine) options.systemLine(std::string("[系统]日志文件无法打开：") + e.what());
  }
}

AccountRecords::~AccountRecords() = default;

void AccountRecords::AddLine(const std::string& line) {
  if (logFile_) logFile_->Write(line);
}

void AccountRecords::AddEvent(const EngineEvent& event) {
  ledger_->Append(event);
}

void AccountRecords::FlushLedger() {
  ledger_->Flush();
}

}  // namespace vandri
