/*
 * Keeps an account's events in an SQLite file. It opens the file read-only or for writing, and for
 * writing brings it up through numbered migrations whose version is kept in user_version. One
 * statement is prepared per LedgerStatement when the object is built, and Using resets each
 * statement after every use. Insert binds the five common columns and then every detail column in
 * DetailColumns() order, and ForEachRow reads them back in that same order. Statistics runs the
 * day counts, money changes and value points inside one read transaction.
 */
#include "core/ledger/Ledger.h"

#include <sqlite3.h>

#include <array>
#include <map>
#include <tuple>
#include <type_traits>

#include "core/session/PrivateFiles.h"

namespace vandri {
namespace {

// Versions ascend. Migrate applies each step past the file's version in its own transaction, and
// the last step's version is the one this program writes.
constexpr std::array<LedgerMigration, 2> kMigrations = {{
    {1, R"sql(
CREATE TABLE events (
  id INTEGER PRIMARY KEY,
  time_ms INTEGER NOT NULL,
  day TEXT NOT NULL,
  account TEXT NOT NULL,
  kind TEXT NOT NULL,
  log_id INTEGER NOT NULL,
  card INTEGER, name TEXT, count INTEGER, cards_out TEXT, price INTEGER, amount INTEGER,
  money INTEGER, mana INTEGER, stove TEXT, box TEXT, friend TEXT,
  theme INTEGER, gift INTEGER, question INTEGER, source TEXT
);
CREATE INDEX events_by_day ON events (day, kind);
)sql"},
    // Every reading asks for days: the rows in their order within each day, and the ones that
    // knew the money, so that what a reading costs follows the days it asks for and not the
    // history before them.
    {2, R"sql(
CREATE INDEX events_in_order ON events (day, id);
CREATE INDEX events_with_money ON events (day, id) WHERE money IS NOT NULL;
)sql"},
}};

// Only indexes came after this version: a ledger at it reads as one at the current version.
constexpr int kOldestReadable = 1;

// Open ends of a range of days, beyond every day a row can have ("2023-11-15").
constexpr const char* kBeforeEveryDay = "0000-00-00";
// Days are compared as text, so "0000-00-00" sorts before any "YYYY-MM-DD" and this one after it.
// ForEachRow uses them for an empty bound.
constexpr const char* kAfterEveryDay = "9999-99-99";

// The statistics count these kinds.
constexpr const char* kRefined = "card_into_stove";
// These texts are built into the kCounts SQL and matched again in Days, so they must equal the
// kinds that rows are written with.
constexpr const char* kBought = "purchase";
constexpr const char* kSold = "sale";
constexpr const char* kHandedIn = "set_handed_in";
constexpr const char* kCodes = "code_asked";

// A null handle means the open itself failed for lack of memory, so there is no connection whose
// error can be asked for.
[[noreturn]] void Fail(sqlite3* db, const std::string& what) {
  throw LedgerError(what + ": " + (db != nullptr ? sqlite3_errmsg(db) : "out of memory"));
}

// One prepared statement, reset after each use.
class Statement {
 public:
  Statement(sqlite3* db, const std::string& sql) : db_(db) {
    // A length of -1 makes the library read the SQL up to its terminating NUL.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement_, nullptr) != SQLITE_OK) {
      Fail(db, "the ledger could not prepare a statement");
    }
  }
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Bind(int index, std::int64_t value) {
    Check(sqlite3_bind_int64(statement_, index, value));
    return *this;
  }
  Statement& Bind(int index, const std::optional<std::int64_t>& value) {
    // An absent value becomes NULL, not 0.
    Check(value ? sqlite3_bind_int64(statement_, index, *value)
                : sqlite3_bind_null(statement_, index));
    return *this;
  }
  // An empty text is kept as NULL: the column does not apply to the row.
  Statement& Bind(int index, const std::string& text) {
    // With SQLITE_TRANSIENT the library copies the text, so the binding does not depend on `text`
    // living on.
    Check(text.empty() ? sqlite3_bind_null(statement_, index)
                       : sqlite3_bind_text(statement_, index, text.data(),
                                           static_cast<int>(text.size()), SQLITE_TRANSIENT));
    return *this;
  }

  // Answers whether a row came; false once the statement is done.
  bool Step() {
    const int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW) return true;
    if (result == SQLITE_DONE) return false;
    const std::string message = sqlite3_errmsg(db_);
    // The reset is done before throwing, so the statement can be stepped again on the next call.
    sqlite3_reset(statement_);
    throw LedgerError("the ledger could not be read or written: " + message);
  }
  void Run() {
    // Used only where no row is expected; any row is ignored.
    Step();
    Reset();
  }
  void Reset() {
    sqlite3_reset(statement_);
    // Bindings are cleared so that a parameter left unbound on the next use is NULL, not the last
    // call's value.
    sqlite3_clear_bindings(statement_);
  }

  std::int64_t Number(int column) const { return sqlite3_column_int64(statement_, column); }
  // This separates NULL from a stored 0, which Number would also answer.
  std::optional<std::int64_t> Optional(int column) const {
    if (sqlite3_column_type(statement_, column) == SQLITE_NULL) return std::nullopt;
    return Number(column);
  }
  std::string Text(int column) const {
    const auto* text = sqlite3_column_text(statement_, column);
    // A NULL column reads as an empty string, which is the reverse of Bind turning an empty text
    // into NULL.
    return text != nullptr
               ? std::string(reinterpret_cast<const char*>(text),
                             static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)))
               : std::string();
  }

 private:
  void Check(int result) {
    if (result != SQLITE_OK) Fail(db_, "the ledger could not bind a value");
  }

  sqlite3* db_;
  sqlite3_stmt* statement_ = nullptr;
};

// Resets a statement however its use ends.
struct Using {
  // The reset also runs when Step throws partway through a read.
  explicit Using(Statement& s) : statement(s) {}
  ~Using() { statement.Reset(); }
  Statement& statement;
};

void Execute(sqlite3* db, const char* sql, const std::string& what) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    const std::string text = message != nullptr ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    throw LedgerError(what + ": " + text);
  }
}

// The column list after the five every row has.
std::string DetailNames() {
  std::string names;
  // INSERT and SELECT both take this order, so bind index i+6 and read index i+5 refer to the same
  // column.
  for (const LedgerColumn& column : DetailColumns()) names += std::string(", ") + column.name;
  return names;
}

std::string InsertSql() {
  std::string values = "?1, ?2, ?3, ?4, ?5";
  // With three detail columns, for example, the list ends "?6, ?7, ?8".
  for (std::size_t i = 0; i < DetailColumns().size(); ++i) values += ", ?" + std::to_string(i + 6);
  return "INSERT INTO events (time_ms, day, account, kind, log_id" + DetailNames() + ") VALUES (" +
         values + ")";
}

// The rows of a range of days, day by day.
std::string RowsSql() {
  // Within a day the rows come in id order, which is the order they were inserted; the
  // events_in_order index serves this.
  return "SELECT id, time_ms, account, kind, log_id" + DetailNames() +
         " FROM events WHERE day >= ?1 AND day <= ?2 ORDER BY day, id";
}

// A transaction for reading that ends however the reading does.
class ReadTransaction {
 public:
  explicit ReadTransaction(sqlite3* db) : db_(db) {
    Execute(db_, "BEGIN", "the ledger could not be read");
  }
  // It commits even when the reading threw, since a reading has nothing to undo. The result is not
  // checked because a destructor cannot throw.
  ~ReadTransaction() { sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr); }
  ReadTransaction(const ReadTransaction&) = delete;
  ReadTransaction& operator=(const ReadTransaction&) = delete;

 private:
  sqlite3* db_;
};

}  // namespace

std::span<const LedgerMigration> LedgerMigrations() {
  return kMigrations;
}

std::string LedgerSql(LedgerStatement statement) {
  switch (statement) {
    case LedgerStatement::kInsert:
      return InsertSql();
    case LedgerStatement::kRows:
      return RowsSql();
    case LedgerStatement::kLastId:
      // COALESCE answers 0 for an empty table, where MAX alone would give NULL.
      return "SELECT COALESCE(MAX(id), 0) FROM events";
    case LedgerStatement::kCounts:
      return std::string(
                 "SELECT day, kind, COUNT(*) FROM events WHERE day >= ?1 AND day <= ?2 AND kind "
                 "IN ('") +
             kRefined + "', '" + kBought + "', '" + kSold + "', '" + kHandedIn + "', '" + kCodes +
             "') GROUP BY day, kind";
    case LedgerStatement::kDayMoney:
      // These are the first and last rows of each day that carry money. Days reads the amounts at
      // those ids through kMoneyAt.
      return "SELECT day, MIN(id), MAX(id) FROM events WHERE money IS NOT NULL AND day >= ?1 AND "
             "day <= ?2 GROUP BY day ORDER BY day";
    case LedgerStatement::kMoneyAt:
      return "SELECT money FROM events WHERE id = ?1";
    case LedgerStatement::kMoneyBefore:
      // This is the last money known strictly before the day, used as the starting point for money
      // changes.
      return "SELECT money FROM events WHERE money IS NOT NULL AND day < ?1 ORDER BY day DESC, "
             "id DESC LIMIT 1";
    case LedgerStatement::kValues:
      // This one has no upper day: it runs from `first` to the newest row.
      return "SELECT id, time_ms, money, mana FROM events WHERE day >= ?1 AND (money IS NOT NULL "
             "OR mana IS NOT NULL) ORDER BY day, id";
  }
  // Only reached for a value outside the enumeration.
  throw std::invalid_argument("no such ledger statement");
}

std::span<const LedgerStatement> LedgerStatements() {
  static constexpr std::array kAll = {LedgerStatement::kInsert,      LedgerStatement::kRows,
                                      LedgerStatement::kLastId,      LedgerStatement::kCounts,
                                      LedgerStatement::kDayMoney,    LedgerStatement::kMoneyAt,
                                      LedgerStatement::kMoneyBefore, LedgerStatement::kValues};
  return kAll;
}

struct Ledger::Statements {
  // Every statement is prepared here, once. A prepare failure throws, and members already built
  // are finalized.
  explicit Statements(sqlite3* db)
      : insert(db, LedgerSql(LedgerStatement::kInsert)),
        rows(db, LedgerSql(LedgerStatement::kRows)),
        lastId(db, LedgerSql(LedgerStatement::kLastId)),
        counts(db, LedgerSql(LedgerStatement::kCounts)),
        dayMoney(db, LedgerSql(LedgerStatement::kDayMoney)),
        moneyAt(db, LedgerSql(LedgerStatement::kMoneyAt)),
        moneyBefore(db, LedgerSql(LedgerStatement::kMoneyBefore)),
        values(db, LedgerSql(LedgerStatement::kValues)) {}
  Statement insert, rows, lastId, counts, dayMoney, moneyAt, moneyBefore, values;
};

Ledger::Ledger(const std::filesystem::path& file, Access access,
               std::span<const LedgerMigration> migrations)
    : file_(file) {
  if (access == Access::kWrite) {
    // The library gives its journal and shared memory files the mode of the ledger's own; a
    // ledger older versions left open to everyone, and its journal, are taken back.
    try {
      CreatePrivateFolders(file.parent_path());
      CreatePrivateFile(file);
    } catch (const FileError& e) {
      throw LedgerError("the ledger " + file.string() + " could not be opened: " + e.what());
    }
    // This runs before the open, so these files are made private when they are already there.
    for (const char* suffix : {"-wal", "-shm"}) MakePrivate(file.string() + suffix);
  }
  const int flags =
      access == Access::kWrite ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
  // With SQLITE_OPEN_NOMUTEX the library does no locking for this connection, so only one thread
  // at a time may use it.
  if (sqlite3_open_v2(file.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    // A failed open can still hand back a handle, which must be closed.
    const std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw LedgerError("the ledger " + file.string() + " could not be opened: " + message);
  }
  try {
    // A locked file is retried for up to five seconds before a call fails with a busy error.
    SetBusyTimeout(std::chrono::seconds(5));
    if (access == Access::kWrite) {
      // WAL: a reader (the statistics, a terminal's summary) never waits for the writer. NORMAL:
      // each commit survives the program being killed; only a power cut can take the last ones,
      // and the file stays whole either way.
      Execute(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;",
              "the ledger could not be set up");
      Migrate(migrations);
    }
    const int version = Version();
    // With no migrations the current version is 0.
    const int current = migrations.empty() ? 0 : migrations.back().version;
    // A reader takes a ledger the writer has not brought up yet (an older program's, before
    // its first new row): only its indexes are missing.
    const bool readable = version == current || (access == Access::kRead &&
                                                 version >= kOldestReadable && version < current);
    // For example, with current version 2: a writer's file at 2 passes, and a reader's file at 1
    // passes. A file at 3 from a newer program fails for both, because Migrate leaves such a file
    // untouched.
    if (!readable) {
      throw LedgerError("the ledger " + file.string() + " is at version " +
                        std::to_string(version) + ", this program reads version " +
                        std::to_string(current));
    }
    statements_ = std::make_unique<Statements>(db_);
  } catch (...) {
    // On any failure the statements are dropped before the handle is closed, and db_ is null
    // again.
    statements_.reset();
    sqlite3_close(db_);
    db_ = nullptr;
    throw;
  }
}

Ledger::~Ledger() {
  // The statements are finalized first: sqlite3_close refuses to close a connection that still has
  // unfinalized statements.
  statements_.reset();
  sqlite3_close(db_);
}

int Ledger::Version() const {
  // This is prepared on each call because the constructor needs it before Statements exist.
  Statement version(db_, "PRAGMA user_version");
  version.Step();
  return static_cast<int>(version.Number(0));
}

void Ledger::SetBusyTimeout(std::chrono::milliseconds timeout) {
  sqlite3_busy_timeout(db_, static_cast<int>(timeout.count()));
}

void Ledger::Migrate(std::span<const LedgerMigration> migrations) {
  const int version = Version();
  // A ledger written by a newer program is left as it is: its rows may mean more than these
  // columns say.
  if (!migrations.empty() && version > migrations.back().version) return;
  for (const LedgerMigration& step : migrations) {
    // A file at version 1 runs only step 2.
    if (step.version <= version) continue;
    // IMMEDIATE takes the write lock at once, so a step and its version bump commit together or
    // not at all.
    Execute(db_, "BEGIN IMMEDIATE", "the ledger could not be migrated");
    try {
      Execute(db_, step.statements,
              "the ledger could not be migrated to version " + std::to_string(step.version));
      Execute(db_, ("PRAGMA user_version=" + std::to_string(step.version)).c_str(),
              "the ledger could not be migrated");
      Execute(db_, "COMMIT", "the ledger could not be migrated");
    } catch (...) {
      // The version stays at the last step that committed, so the next open resumes from there.
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }
}

std::int64_t Ledger::Insert(const LedgerRow& row) {
  Statement& insert = statements_->insert;
  const Using reset(insert);
  // The day column is derived from the time, which is what the day indexes and range queries use.
  insert.Bind(1, row.time.unixMs)
      .Bind(2, DayOf(row.time))
      .Bind(3, row.account)
      .Bind(4, row.kind)
      .Bind(5, row.logId);
  int index = 6;
  for (const LedgerColumn& column : DetailColumns()) {
    // The member pointer's type picks the Bind overload: a text member binds as text or NULL, and
    // a number member as an integer or NULL.
    std::visit([&](auto member) { insert.Bind(index, row.*member); }, column.member);
    ++index;
  }
  // Outside a transaction the statement is one: committed when it returns.
  insert.Step();
  // The id column is INTEGER PRIMARY KEY, so the rowid is the new row's id.
  return sqlite3_last_insert_rowid(db_);
}

std::int64_t Ledger::LastId() const {
  Statement& lastId = statements_->lastId;
  const Using reset(lastId);
  lastId.Step();
  return lastId.Number(0);
}

void Ledger::ForEachRow(const std::string& first, const std::string& last,
                        const std::function<void(const LedgerRow&)>& each) const {
  Statement& rows = statements_->rows;
  const Using reset(rows);
  // An empty bound leaves that end of the range open.
  rows.Bind(1, first.empty() ? std::string(kBeforeEveryDay) : first)
      .Bind(2, last.empty() ? std::string(kAfterEveryDay) : last);
  while (rows.Step()) {
    LedgerRow row;
    row.id = rows.Number(0);
    row.time = BeijingTime{rows.Number(1)};
    row.account = rows.Text(2);
    row.kind = rows.Text(3);
    row.logId = rows.Number(4);
    int index = 5;
    for (const LedgerColumn& column : DetailColumns()) {
      std::visit(
          [&](auto member) {
            // Text members read NULL as an empty string; the others keep NULL as nullopt.
            if constexpr (std::is_same_v<decltype(member), std::string LedgerRow::*>) {
              row.*member = rows.Text(index);
            } else {
              row.*member = rows.Optional(index);
            }
          },
          column.member);
      ++index;
    }
    each(row);
  }
}

std::vector<DayTotals> Ledger::Days(const std::string& first, const std::string& last) const {
  // The message names the first bound that is not a day.
  if (!DayStart(first) || !DayStart(last)) {
    throw LedgerError("not a day: " + (DayStart(first) ? last : first));
  }
  std::vector<DayTotals> days;
  std::map<std::string, std::size_t> index;
  // Every day in the range gets an entry, even one with no rows. If first is after last, the list
  // is empty.
  for (std::string day = first; day <= last; day = DayAfter(day, 1)) {
    index[day] = days.size();
    days.emplace_back().day = day;
  }
  Statement& counts = statements_->counts;
  {
    const Using reset(counts);
    counts.Bind(1, first).Bind(2, last);
    while (counts.Step()) {
      const auto found = index.find(counts.Text(0));
      // A row whose day text does not match one of the generated days is skipped.
      if (found == index.end()) continue;
      DayTotals& totals = days[found->second];
      const std::string kind = counts.Text(1);
      const int n = static_cast<int>(counts.Number(2));
      if (kind == kRefined) totals.refined = n;
      if (kind == kBought) totals.bought = n;
      if (kind == kSold) totals.sold = n;
      if (kind == kHandedIn) totals.handedIn = n;
      if (kind == kCodes) totals.codes = n;
    }
  }
  // The money before the range is the starting point, so the first day's change counts from the
  // previous day's close.
  std::optional<std::int64_t> before = MoneyBefore(first);
  // The ids of each day's first and last money, then the money at each.
  std::vector<std::tuple<std::string, std::int64_t, std::int64_t>> moneyRows;
  {
    Statement& dayMoney = statements_->dayMoney;
    const Using reset(dayMoney);
    dayMoney.Bind(1, first).Bind(2, last);
    while (dayMoney.Step()) {
      moneyRows.emplace_back(dayMoney.Text(0), dayMoney.Number(1), dayMoney.Number(2));
    }
  }
  for (const auto& [day, firstId, lastId] : moneyRows) {
    const std::int64_t firstMoney = MoneyAt(firstId);
    const std::int64_t lastMoney = MoneyAt(lastId);
    const auto found = index.find(day);
    if (found != index.end())
      days[found->second].moneyChange = lastMoney - before.value_or(firstMoney);
    before = lastMoney;
  }
  return days;
}

std::int64_t Ledger::MoneyAt(std::int64_t id) const {
  Statement& moneyAt = statements_->moneyAt;
  const Using reset(moneyAt);
  moneyAt.Bind(1, id);
  // The id came from kDayMoney within the same reading, so a missing row is treated as an error.
  if (!moneyAt.Step()) throw LedgerError("the ledger lost row " + std::to_string(id));
  return moneyAt.Number(0);
}

std::vector<ValuePoint> Ledger::Values(const std::string& first) const {
  std::vector<ValuePoint> points;
  Statement& values = statements_->values;
  const Using reset(values);
  values.Bind(1, first);
  while (values.Step()) {
    points.push_back(ValuePoint{values.Number(0), BeijingTime{values.Number(1)}, values.Optional(2),
                                values.Optional(3)});
  }
  return points;
}

std::optional<std::int64_t> Ledger::MoneyBefore(const std::string& day) const {
  Statement& moneyBefore = statements_->moneyBefore;
  const Using reset(moneyBefore);
  moneyBefore.Bind(1, day);
  if (!moneyBefore.Step()) return std::nullopt;
  return moneyBefore.Number(0);
}

LedgerStatistics Ledger::Statistics(const std::string& first, const std::string& last) const {
  // All the reads below run inside this one transaction, so the counts, money and values come from
  // the same state of the ledger.
  const ReadTransaction reading(db_);
  LedgerStatistics statistics;
  statistics.lastId = LastId();
  statistics.days = Days(first, last);
  statistics.values = Values(first);
  // This is the money before the last day, independent of `first`.
  statistics.moneyBeforeLast = MoneyBefore(last);
  return statistics;
}

}  // namespace vandri
