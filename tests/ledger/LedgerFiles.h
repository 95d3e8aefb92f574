#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "core/ledger/Ledger.h"

namespace vandri::test {

// Another program holding a ledger's write lock until it is released.
class WriteLock {
 public:
  explicit WriteLock(const std::filesystem::path& file) {
    EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  ~WriteLock() { Release(); }
  WriteLock(const WriteLock&) = delete;
  WriteLock& operator=(const WriteLock&) = delete;
  void Release() {
    if (db_ == nullptr) return;
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
  }

 private:
  sqlite3* db_ = nullptr;
};

// The log ids of a ledger's rows in their order; the rows' own ids must run 1, 2, 3...
inline std::vector<std::int64_t> LogIds(const std::filesystem::path& file) {
  std::vector<std::int64_t> ids;
  Ledger(file).ForEachRow("", "", [&](const LedgerRow& row) {
    EXPECT_EQ(row.id, static_cast<std::int64_t>(ids.size() + 1));
    ids.push_back(row.logId);
  });
  return ids;
}

}  // namespace vandri::test
