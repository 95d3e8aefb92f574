#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/ledger/LedgerRow.h"

struct sqlite3;

namespace vandri {

// The database could not be opened, read or written; what() says why.
struct LedgerError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One step of the schema: the statements that bring a ledger of version `version - 1` to
// `version`. A step runs in one transaction with the version it sets, so a ledger is always at
// one version or the next, never between.
struct LedgerMigration {
  int version;
  const char* statements;
};
std::span<const LedgerMigration> LedgerMigrations();

// Every statement a ledger prepares, and its text: what it reads must go through an index
// (the tests ask the database how it runs each).
enum class LedgerStatement {
  kInsert,
  kRows,
  kLastId,
  kCounts,
  kDayMoney,
  kMoneyAt,
  kMoneyBefore,
  kValues,
};
std::span<const LedgerStatement> LedgerStatements();
std::string LedgerSql(LedgerStatement statement);

// What the ledger holds for one day.
struct DayTotals {
  std::string day;  // "2023-11-15"
  int refined = 0;  // cards into a stove, the player's own or a friend's
  int bought = 0;
  int sold = 0;
  int handedIn = 0;
  int codes = 0;  // verification codes the game asked for
  // The money at the day's last event that knew it, against the day before's (or the day's
  // first, for the first day the ledger knows); nothing for a day without one.
  std::optional<std::int64_t> moneyChange;
};

// The money and mana a row knew.
struct ValuePoint {
  std::int64_t id = 0;
  BeijingTime time;
  std::optional<std::int64_t> money;
  std::optional<std::int64_t> mana;
};

// What the statistics show, read in one transaction, and the last row it includes: rows with a
// higher id came later.
struct LedgerStatistics {
  std::vector<DayTotals> days;
  std::vector<ValuePoint> values;
  std::int64_t lastId = 0;
  // The money at the last row before the last day that knew it.
  std::optional<std::int64_t> moneyBeforeLast;
};

// An account's ledger: one SQLite file in WAL mode, a table of events, a schema version with its
// migrations. Not thread-safe: one thread per object; readers and the writer each open their own.
class Ledger {
 public:
  enum class Access {
    kWrite,  // creates the file and its folder, and migrates
    kRead,   // the file must be there at the current version; nothing is written
  };

  explicit Ledger(const std::filesystem::path& file, Access access = Access::kWrite,
                  std::span<const LedgerMigration> migrations = LedgerMigrations());
  ~Ledger();
  Ledger(const Ledger&) = delete;
  Ledger& operator=(const Ledger&) = delete;

  int Version() const;
  // How long a write waits for another connection's lock before it fails.
  void SetBusyTimeout(std::chrono::milliseconds timeout);

  // Writes one row in a transaction of its own and answers its id.
  std::int64_t Insert(const LedgerRow& row);
  std::int64_t LastId() const;

  // The rows of the days from `first` to `last` ("" leaves that end open), day by day, each
  // day's in the order written.
  void ForEachRow(const std::string& first, const std::string& last,
                  const std::function<void(const LedgerRow&)>& each) const;
  // Every day from `first` to `last`, those without rows included.
  std::vector<DayTotals> Days(const std::string& first, const std::string& last) const;
  // The days from `first` to `last` and the values from `first` on, as one reading.
  LedgerStatistics Statistics(const std::string& first, const std::string& last) const;

 private:
  std::vector<ValuePoint> Values(const std::string& first) const;
  // The money at the last row of the days before `day` that knew it.
  std::optional<std::int64_t> MoneyBefore(const std::string& day) const;
  std::int64_t MoneyAt(std::int64_t id) const;
  void Migrate(std::span<const LedgerMigration> migrations);

  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  struct Statements;
  std::unique_ptr<Statements> statements_;
};

}  // namespace vandri
