/*
 * Tests LedgerWriter, which queues events, commits them to the ledger file by itself and reports
 * each committed row and each system line through callbacks in its options. The Heard helper
 * records both callbacks under one mutex and lets a test wait for a number of lines. WriteLock
 * holds the file's lock so that writes fail until it is released. Retry waits and the busy timeout
 * are cut to milliseconds, so retries come quickly.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "core/ledger/Ledger.h"
#include "core/ledger/LedgerWriter.h"
#include "ledger/LedgerEvents.h"
#include "ledger/LedgerFiles.h"
#include "support/TempFolder.h"

namespace vandri::test {
namespace {

// Caps each wait, so a stuck writer fails the test instead of hanging it.
constexpr auto kPatience = std::chrono::seconds(30);

// What a writer said and committed, for a test to wait on.
struct Heard {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> lines;
  std::vector<LedgerRow> committed;

  LedgerWriter::Options Options() {
    LedgerWriter::Options options;
    options.firstRetry = std::chrono::milliseconds(1);
    options.longestRetry = std::chrono::milliseconds(4);
    options.busyTimeout = std::chrono::milliseconds(1);
    // Both callbacks append under the mutex and notify, because a test thread reads and waits on
    // these vectors.
    options.systemLine = [this](const std::string& line) {
      std::lock_guard lock(mutex);
      lines.push_back(line);
      changed.notify_all();
    };
    options.committed = [this](const LedgerRow& row) {
      std::lock_guard lock(mutex);
      committed.push_back(row);
      changed.notify_all();
    };
    return options;
  }
  void WaitForLines(std::size_t count) {
    std::unique_lock lock(mutex);
    // wait_for with a predicate returns false on timeout, which fails the assertion.
    ASSERT_TRUE(changed.wait_for(lock, kPatience, [&] { return lines.size() >= count; }))
        << "no line " << count;
  }
  std::vector<std::string> Lines() {
    std::lock_guard lock(mutex);
    return lines;
  }
};

std::vector<std::int64_t> Count(std::int64_t from, std::int64_t to) {
  std::vector<std::int64_t> ids;
  for (std::int64_t i = from; i <= to; ++i) ids.push_back(i);
  return ids;
}

EngineEvent Numbered(std::uint64_t n) {
  // Money is 1000 - n, so event 310 carries 690.
  return At(kLedgerStartMs + static_cast<std::int64_t>(n), n, events::Purchase{1201, "白羊", 10},
            static_cast<std::int64_t>(1000 - n));
}

class LedgerWriting : public ::testing::Test {
 protected:
  TempFolder folder;
  std::filesystem::path file = folder.path() / "card" / "10001" / "ledger.sqlite";
  Heard heard;
};

TEST_F(LedgerWriting, EveryEventIsCommittedInOrderAndARestartGoesOnAfterTheLast) {
  {
    LedgerWriter writer(file, heard.Options());
    for (std::uint64_t n = 1; n <= 300; ++n) writer.Append(Numbered(n));
    writer.Flush();
    // Flush returns only when nothing is left in the queue.
    EXPECT_EQ(writer.Queued(), 0u);
  }
  {
    LedgerWriter writer(file, heard.Options());
    for (std::uint64_t n = 301; n <= 310; ++n) writer.Append(Numbered(n));
  }  // the end writes what is queued
  // The second writer goes on from id 301, so the file holds 1 to 310 without a gap.
  EXPECT_EQ(LogIds(file), Count(1, 310));
  ASSERT_EQ(heard.committed.size(), 310u);
  EXPECT_EQ(heard.committed.back().id, 310);
  EXPECT_EQ(heard.committed.back().money, 690);
  EXPECT_TRUE(heard.Lines().empty());
}

TEST_F(LedgerWriting, AFailedWriteIsSaidOnceAndTriedAgainUntilItGoesIn) {
  { Ledger created(file); }  // the file and its schema
  WriteLock lock(file);
  LedgerWriter writer(file, heard.Options());
  writer.Append(Numbered(1));
  writer.Append(Numbered(2));
  // Waits for the failure report, which shows the first write is stuck on the lock.
  heard.WaitForLines(1);
  // It goes on trying while the lock is held; more events wait behind the first.
  for (std::uint64_t n = 3; n <= 5; ++n) writer.Append(Numbered(n));
  // All five are still queued, because nothing commits while the lock is held.
  EXPECT_EQ(writer.Queued(), 5u);
  const auto failing = heard.Lines();
  ASSERT_EQ(failing.size(), 1u);
  EXPECT_TRUE(failing[0].starts_with("[系统]账本写入失败，稍后重试：")) << failing[0];
  lock.Release();
  writer.Flush();
  EXPECT_EQ(LogIds(file), Count(1, 5));
  // The failure is reported once, however many tries there were, and is followed by one recovery
  // line.
  EXPECT_EQ(heard.Lines(), (std::vector<std::string>{failing[0], "[系统]账本恢复写入。"}));
}

TEST_F(LedgerWriting, ALongQueueIsSaidOnceAndNothingInItIsDropped) {
  { Ledger created(file); }
  auto options = heard.Options();
  options.highWater = 10;
  WriteLock lock(file);
  LedgerWriter writer(file, options);
  for (std::uint64_t n = 1; n <= 40; ++n) writer.Append(Numbered(n));
  EXPECT_EQ(writer.Queued(), 40u);
  heard.WaitForLines(2);  // the failure and the long queue, in either order
  lock.Release();
  writer.Flush();
  EXPECT_EQ(LogIds(file), Count(1, 40));
  const auto lines = heard.Lines();
  // The queue passed 10 and grew to 40, yet the warning appears only once.
  EXPECT_EQ(std::count(lines.begin(), lines.end(),
                       "[系统]账本待写入的记录已超过10条：磁盘写得慢，记录都保留着，会依次写入。"),
            1);
}

TEST_F(LedgerWriting, ClosingOnALedgerThatCannotBeWrittenDoesNotWaitForIt) {
  { Ledger created(file); }
  WriteLock lock(file);
  {
    LedgerWriter writer(file, heard.Options());
    for (std::uint64_t n = 1; n <= 3; ++n) writer.Append(Numbered(n));
    heard.WaitForLines(1);
  }
  const auto lines = heard.Lines();
  // After the failure comes a line counting the 3 unwritten events, and the destructor returns
  // without writing them.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[1].starts_with("[系统]账本有3条记录未能写入：")) << lines[1];
  lock.Release();
  // Nothing reached the file.
  EXPECT_TRUE(LogIds(file).empty());
}

}  // namespace
}  // namespace vandri::test
