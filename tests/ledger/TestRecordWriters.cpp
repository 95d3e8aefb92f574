// Many accounts' records on the few threads of the writer pools.
#include <gtest/gtest.h>

#include <future>
#include <memory>

#include "core/ledger/AccountRecords.h"
#include "core/ledger/Ledger.h"
#include "core/ledger/LedgerWriter.h"
#include "core/ledger/LogFile.h"
#include "core/session/AtomicFile.h"
#include "core/session/Clock.h"
#include "ledger/LedgerEvents.h"
#include "ledger/LedgerFiles.h"
#include "support/TempFolder.h"

namespace vandri::test {
namespace {

constexpr auto kPatience = std::chrono::seconds(30);

std::size_t EntriesOf(const std::filesystem::path& folder) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                std::filesystem::directory_iterator()));
}
std::size_t Threads() {
  return EntriesOf("/proc/self/task");
}
std::size_t Descriptors() {
  return EntriesOf("/proc/self/fd");
}

std::string Qq(int account) {
  return std::to_string(10001 + account);
}

EngineEvent Numbered(const std::string& qq, std::uint64_t n) {
  EngineEvent event = At(kLedgerStartMs + static_cast<std::int64_t>(n), n,
                         events::Purchase{1201, "白羊", 10}, static_cast<std::int64_t>(n));
  event.account = qq;
  return event;
}

std::string Line(int account, int n) {
  return "2023/11/15 06:13:20 [魔卡]" + Qq(account) + "的第" + std::to_string(n) + "行";
}

class RecordWriters : public ::testing::Test {
 protected:
  TempFolder folder;
  VirtualClock clock{kLedgerStartMs};
};

// The program's accounts share a few writer threads, and an account at rest holds no
// descriptor: its log file and its ledger (with its journal and shared memory) are closed once
// their queues are written.
TEST_F(RecordWriters, AccountsShareTheirThreadsAndHoldNoDescriptorAtRest) {
  constexpr int kAccounts = 40;
  const std::size_t threadsBefore = Threads();
  const std::size_t descriptorsBefore = Descriptors();
  std::vector<std::unique_ptr<AccountRecords>> records;
  for (int a = 0; a < kAccounts; ++a) {
    records.push_back(
        std::make_unique<AccountRecords>(folder.path(), Qq(a), clock, AccountRecords::Options{}));
  }
  for (int a = 0; a < kAccounts; ++a) {
    records[a]->AddLine(Line(a, 1));
    records[a]->AddEvent(Numbered(Qq(a), 1));
  }
  for (auto& account : records) account->FlushLedger();
  EXPECT_LE(Threads() - threadsBefore, 6u) << "threads for " << kAccounts << " accounts";
  records.clear();  // the log files written whole

  // Written and at rest, with a file and a ledger each, apart.
  std::vector<std::unique_ptr<LogFile>> logs;
  std::vector<std::unique_ptr<LedgerWriter>> ledgers;
  for (int a = 0; a < kAccounts; ++a) {
    logs.push_back(
        std::make_unique<LogFile>(LogFilePath(folder.path(), Qq(a)), LogFile::Options{}));
    ledgers.push_back(
        std::make_unique<LedgerWriter>(LedgerPath(folder.path(), Qq(a)), LedgerWriter::Options{}));
    logs.back()->Write(Line(a, 2));
    ledgers.back()->Append(Numbered(Qq(a), 2));
  }
  for (int a = 0; a < kAccounts; ++a) {
    logs[a]->Flush();
    ledgers[a]->Flush();
  }
  EXPECT_EQ(Descriptors(), descriptorsBefore);
  logs.clear();
  ledgers.clear();
  for (int a = 0; a < kAccounts; ++a) {
    EXPECT_EQ(ReadWholeFile(LogFilePath(folder.path(), Qq(a))),
              Line(a, 1) + "\n" + Line(a, 2) + "\n");
    EXPECT_EQ(LogIds(LedgerPath(folder.path(), Qq(a))), (std::vector<std::int64_t>{1, 2})) << Qq(a);
  }
}

// Every account's lines, queued faster than two threads write them, are in its file in order
// once its log closes; so are its events in its ledger.
TEST_F(RecordWriters, NothingQueuedIsLostAtTheEnd) {
  constexpr int kAccounts = 12;
  constexpr int kLines = 700;  // more than one turn's share
  {
    const auto logPool = std::make_shared<WriterPool>("test-logs", 2);
    const auto ledgerPool = std::make_shared<WriterPool>("test-ledgers", 2);
    std::vector<std::unique_ptr<LogFile>> logs;
    std::vector<std::unique_ptr<LedgerWriter>> ledgers;
    for (int a = 0; a < kAccounts; ++a) {
      logs.push_back(std::make_unique<LogFile>(LogFilePath(folder.path(), Qq(a)),
                                               LogFile::Options{50'000'000, 1, {}}, logPool));
      ledgers.push_back(std::make_unique<LedgerWriter>(LedgerPath(folder.path(), Qq(a)),
                                                       LedgerWriter::Options{}, ledgerPool));
    }
    for (int n = 1; n <= kLines; ++n) {
      for (int a = 0; a < kAccounts; ++a) {
        logs[a]->Write(Line(a, n));
        if (n % 10 == 0) ledgers[a]->Append(Numbered(Qq(a), n / 10));
      }
    }
  }
  for (int a = 0; a < kAccounts; ++a) {
    std::string expected;
    for (int n = 1; n <= kLines; ++n) expected += Line(a, n) + "\n";
    EXPECT_EQ(ReadWholeFile(LogFilePath(folder.path(), Qq(a))), expected) << Qq(a);
    const auto logIds = LogIds(LedgerPath(folder.path(), Qq(a)));
    ASSERT_EQ(logIds.size(), static_cast<std::size_t>(kLines / 10)) << Qq(a);
    for (std::size_t i = 0; i < logIds.size(); ++i) {
      EXPECT_EQ(logIds[i], static_cast<std::int64_t>(i + 1));
    }
  }
}

// One ledger waiting on another program's lock, on a pool of one thread, holds no other
// account's rows: its wait is a pause between tries, and its tries are short.
TEST_F(RecordWriters, ALedgerThatCannotBeWrittenHoldsNoOtherAccount) {
  const auto pool = std::make_shared<WriterPool>("test-ledgers", 1);
  LedgerWriter::Options options;
  options.firstRetry = options.longestRetry = std::chrono::hours(1);
  options.busyTimeout = std::chrono::milliseconds(1);
  { Ledger created(LedgerPath(folder.path(), Qq(0))); }
  auto locked = std::make_unique<WriteLock>(LedgerPath(folder.path(), Qq(0)));
  LedgerWriter stuck(LedgerPath(folder.path(), Qq(0)), options, pool);
  LedgerWriter other(LedgerPath(folder.path(), Qq(1)), options, pool);
  stuck.Append(Numbered(Qq(0), 1));
  for (std::uint64_t n = 1; n <= 3; ++n) other.Append(Numbered(Qq(1), n));
  auto flushed = std::async(std::launch::async, [&] { other.Flush(); });
  ASSERT_EQ(flushed.wait_for(kPatience), std::future_status::ready);
  EXPECT_EQ(LogIds(LedgerPath(folder.path(), Qq(1))), (std::vector<std::int64_t>{1, 2, 3}));
  EXPECT_EQ(stuck.Queued(), 1u);
  locked.reset();
}

}  // namespace
}  // namespace vandri::test
