#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "core/ledger/Ledger.h"
#include "support/TempFolder.h"

extern char** environ;

namespace vandri::test {
namespace {

constexpr int kRuns = 60;
constexpr int kMostCommitsPerRun = 300;

// The writer program, started with the read end of a pipe kept here.
class KilledWriter {
 public:
  KilledWriter(const std::filesystem::path& file, std::int64_t first) {
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    read_ = ends[0];
    const std::string fd = std::to_string(ends[1]);
    const std::string from = std::to_string(first);
    std::string path = file.string();
    std::string program = VANDRI_LEDGER_KILL_WRITER;
    char* argv[] = {program.data(), path.data(), const_cast<char*>(fd.c_str()),
                    const_cast<char*>(from.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, read_);
    EXPECT_EQ(posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
  }
  ~KilledWriter() {
    Kill();
    close(read_);
  }

  // Reads the next committed row's report; nothing once the program has ended.
  std::optional<std::pair<std::int64_t, std::int64_t>> NextCommit() {
    for (;;) {
      const std::size_t end = pending_.find('\n');
      if (end != std::string::npos) {
        const std::string line = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        const std::size_t blank = line.find(' ');
        return std::pair{std::stoll(line.substr(0, blank)), std::stoll(line.substr(blank + 1))};
      }
      char buffer[512];
      const ssize_t n = read(read_, buffer, sizeof buffer);
      if (n <= 0) return std::nullopt;
      pending_.append(buffer, static_cast<std::size_t>(n));
    }
  }

  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself, status " << status;
    pid_ = 0;
  }

 private:
  pid_t pid_ = 0;
  int read_ = -1;
  std::string pending_;
};

std::string IntegrityCheck(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return "cannot open";
  }
  sqlite3_stmt* check = nullptr;
  std::string verdict = "no answer";
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
      sqlite3_step(check) == SQLITE_ROW) {
    verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
  }
  sqlite3_finalize(check);
  sqlite3_close(db);
  return verdict;
}

// The writer is killed, again and again, after a random number of commits (none at all, some
// runs: in the middle of creating the file); after each kill the ledger opens, whole, with every
// event the writer said it had committed, and no gap.
TEST(LedgerKill, EveryCommittedEventSurvivesAKillAtAnyMoment) {
  TempFolder folder;
  const std::filesystem::path file = folder.path() / "card" / "10001" / "ledger.sqlite";
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> commits(0, kMostCommitsPerRun);
  std::int64_t rows = 0;
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    const int wanted = run % 10 == 0 ? 0 : commits(random);
    std::int64_t lastCommitted = rows;
    {
      KilledWriter writer(file, rows + 1);
      for (int n = 0; n < wanted; ++n) {
        const auto commit = writer.NextCommit();
        ASSERT_TRUE(commit) << "the writer stopped after " << n << " commits";
        EXPECT_EQ(commit->first, commit->second);  // row id and log id go in step
        lastCommitted = commit->first;
      }
      writer.Kill();
    }
    if (run % 10 == 0 && !std::filesystem::exists(file)) continue;  // killed before it began
    ASSERT_EQ(IntegrityCheck(file), "ok");
    // Opening for writing recovers the write-ahead log and finishes a schema the kill cut short.
    const Ledger ledger(file);
    std::int64_t expected = 0;
    ledger.ForEachRow("", "", [&](const LedgerRow& row) {
      ++expected;
      ASSERT_EQ(row.id, expected) << "a gap in the ledger";
      ASSERT_EQ(row.logId, expected);
      ASSERT_EQ(row.money, expected);
    });
    EXPECT_GE(expected, lastCommitted) << "a committed event was lost";
    EXPECT_GE(expected, rows);
    rows = expected;
  }
  EXPECT_GT(rows, 0);
}

}  // namespace
}  // namespace vandri::test
