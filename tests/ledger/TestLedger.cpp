/*
 * Tests the SQLite ledger of one account. Rows built from engine events with RowOf are inserted,
 * read back through ForEachRow, rendered as CSV or JSON, and summed per Beijing day into counts
 * and money changes. The LedgerFile fixture puts the file two folders deep in a temporary folder,
 * so opening for writing must create those folders. Helpers open the database directly through
 * sqlite3 to check what Ledger does not expose: permissions, journal mode, schema version and
 * query plans. Reading needs a file already at the current schema, while writing creates or
 * migrates it.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "core/ledger/Ledger.h"
#include "core/ledger/LedgerText.h"
#include "ledger/LedgerEvents.h"
#include "support/FileModes.h"
#include "support/TempFolder.h"

namespace vandri::test {
namespace {

// Collects every row whose day lies between first and last. An empty bound leaves that side open,
// as the range checks at the end of the day test show.
std::vector<LedgerRow> AllRows(const Ledger& ledger, const std::string& first = "",
                               const std::string& last = "") {
  std::vector<LedgerRow> rows;
  ledger.ForEachRow(first, last, [&](const LedgerRow& row) { rows.push_back(row); });
  return rows;
}

std::string Csv(const LedgerRow& row) {
  return CsvLine(row);
}

// A statement on the file behind the ledger's back, as another program would run it.
void Sql(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  // An ASSERT in a void helper returns only from this helper, so a failed open leaves the calling
  // test running.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* message = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
      << (message ? message : "");
  sqlite3_free(message);
  sqlite3_close(db);
}

class LedgerFile : public ::testing::Test {
 protected:
  TempFolder folder;
  std::filesystem::path file = folder.path() / "card" / "10001" / "ledger.sqlite";
};

TEST_F(LedgerFile, EveryKindIsWrittenAndReadBackColumnForColumn) {
  const auto events = OneOfEveryKind();
  {
    // The inner block closes the writing ledger before the same file is opened read-only below.
    Ledger ledger(file);
    for (const EngineEvent& event : events) ledger.Insert(RowOf(event));
  }
  const Ledger ledger(file, Ledger::Access::kRead);
  const auto rows = AllRows(ledger);
  ASSERT_EQ(rows.size(), events.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    LedgerRow expected = RowOf(events[i]);
    // The ledger gives ids from 1 upward in insert order, so the row at index i carries id i + 1.
    expected.id = static_cast<std::int64_t>(i + 1);
    EXPECT_EQ(Csv(rows[i]), Csv(expected));
  }
  EXPECT_EQ(ledger.LastId(), static_cast<std::int64_t>(events.size()));
}

// The ledger, its journal and its shared memory file are the user's alone, whatever the
// umask, and a ledger an older version left open to everyone is taken back when it is opened.
TEST_F(LedgerFile, TheFileAndItsJournalAreTheUsersAlone) {
  const UsualUmask umask;
  // In WAL mode SQLite keeps the -wal and -shm files beside the database, and each of the three
  // must end at 0600.
  const std::filesystem::path companions[] = {file, file.string() + "-wal", file.string() + "-shm"};
  {
    Ledger ledger(file);
    for (const EngineEvent& event : OneOfEveryKind()) ledger.Insert(RowOf(event));
    for (const auto& path : companions) EXPECT_EQ(ModeOf(path), 0600) << path;
    EXPECT_EQ(ModeOf(file.parent_path()), 0700);
    EXPECT_EQ(ModeOf(file.parent_path().parent_path()), 0700);
    // All three are loosened to 0644, so the reopen below must tighten them back.
    for (const auto& path : companions)
      std::filesystem::permissions(path, std::filesystem::perms(0644));
    const Ledger again(file);
    for (const auto& path : companions) EXPECT_EQ(ModeOf(path), 0600) << path;
  }
}

TEST_F(LedgerFile, EachKindFillsItsOwnColumns) {
  // A field with a comma, quote or newline is quoted, with inner quotes doubled. A SetHandedIn
  // with card 0 and an empty name leaves both columns blank.
  const struct {
    EventPayload what;
    const char* csv;  // the row after id and time
  } cases[] = {
      {events::CardIntoStove{1305, "射手座", StoveKind::kFriend, "20001"},
       "10001,card_into_stove,7,1305,射手座,,,,,,,friend,,20001,,,,"},
      {events::CardOutOfStove{1304, "天秤座", StoveKind::kGuest, BoxKind::kSafe},
       "10001,card_out_of_stove,7,1304,天秤座,,,,,,,guest,safe,,,,,"},
      {events::Purchase{1201, "白羊, \"一\"", 10},
       "10001,purchase,7,1201,\"白羊, \"\"一\"\"\",,,10,,,,,,,,,,"},
      {events::Sale{1202, "金牛\n二", 12}, "10001,sale,7,1202,\"金牛\n二\",,,12,,,,,,,,,,"},
      {events::MarketExchange{1203, "双子", 2, {1207, 1208}},
       "10001,market_exchange,7,1203,双子,2,1207|1208,,,,,,,,,,,"},
      {events::StorageMove{1203, "双子", BoxKind::kExchange},
       "10001,storage_move,7,1203,双子,,,,,,,,exchange,,,,,"},
      {events::SetHandedIn{11, 1, 901, "星座"}, "10001,set_handed_in,7,901,星座,,,,,,,,,,11,1,,"},
      {events::SetHandedIn{12, 2, 0, ""}, "10001,set_handed_in,7,,,,,,,,,,,,12,2,,"},
      {events::MoneyDraw{150}, "10001,money_draw,7,,,,,,150,,,,,,,,,"},
      {events::CodeAnswered{3, AnswerSource::kTerminal},
       "10001,code_answered,7,,,,,,,,,,,,,,3,terminal"},
      {events::Closed{}, "10001,closed,7,,,,,,,,,,,,,,,"},
  };
  // Every payload gets the same time, log id 7 and id 5, so only the kind's own columns differ
  // between lines.
  for (const auto& [what, csv] : cases) {
    LedgerRow row = RowOf(At(kLedgerStartMs, 7, what));
    row.id = 5;
    // kLedgerStartMs renders as 2023-11-15T06:13:20.000+08:00, and each line ends in CRLF.
    EXPECT_EQ(Csv(row), std::string("5,2023-11-15T06:13:20.000+08:00,") + csv + "\r\n");
  }
  EXPECT_EQ(CsvHeader(),
            "id,time,account,kind,log_id,card,name,count,cards_out,price,amount,money,mana,stove,"
            "box,friend,theme,gift,question,source\r\n");
}

TEST_F(LedgerFile, TheDaysCountWhatTheStatisticsShowAndTheMoneyEachDayMade) {
  const std::int64_t day = 24 * kHourMs;
  // 2023-11-15 06:13 onwards; the 16th has no event, the 17th one without money.
  const std::int64_t t = kLedgerStartMs;
  // The 14th ends at money 700 and the 15th at 990, which gives +290. The 18th goes from that 990
  // to 1500, which gives +510.
  const std::vector<EngineEvent> events = {
      At(t - day, 1, events::PlayerRead{}, 700, 5),  // the 14th: the money before the range
      At(t, 2, events::PlayerRead{}, 1000, 10),
      At(t + 1, 3, events::CardIntoStove{1304, "a", StoveKind::kOwn, {}}),
      At(t + 2, 4, events::CardIntoStove{1305, "b", StoveKind::kFriend, "20001"}),
      At(t + 3, 5, events::Purchase{1201, "c", 10}, 990),
      At(t + 4, 6, events::Purchase{1201, "c", 10}, 980),
      At(t + 5, 7, events::Sale{1202, "d", 10}, 990),
      At(t + 6, 8, events::SetHandedIn{11, 1, 901, "e"}),
      At(t + 7, 9, events::CodeAsked{1}),
      At(t + 8, 10, events::CodeCancelled{1}),
      At(t + 2 * day, 11, events::CodeAsked{2}),
      At(t + 3 * day, 12, events::Sale{1202, "d", 10}, 1500),
  };
  Ledger ledger(file);
  for (const EngineEvent& event : events) ledger.Insert(RowOf(event));

  const auto days = ledger.Days("2023-11-15", "2023-11-18");
  ASSERT_EQ(days.size(), 4u);
  EXPECT_EQ(days[0].day, "2023-11-15");
  // On the 15th there are two cards into a stove, two purchases, one sale and one set handed in.
  // The code that was asked and then cancelled still counts in codes.
  EXPECT_EQ(DaySummary("今日", days[0]), "今日：炼卡 2 张，买入 2，卖出 1，提交 1 套，金币 +290");
  EXPECT_EQ(days[0].codes, 1);
  EXPECT_EQ(DaySummary("2023-11-16", days[1]),
            "2023-11-16：炼卡 0 张，买入 0，卖出 0，提交 0 套，金币 +0");
  // A day with no money value has no change at all rather than zero, though its summary prints +0.
  EXPECT_FALSE(days[1].moneyChange.has_value());
  EXPECT_EQ(days[2].codes, 1);
  EXPECT_FALSE(days[2].moneyChange.has_value());
  EXPECT_EQ(days[3].moneyChange, 510);
  // The first day the ledger knows counts from its own first money; a loss keeps its sign.
  Ledger fresh(folder.path() / "fresh.sqlite");
  fresh.Insert(RowOf(At(t, 1, events::PlayerRead{}, 1000, 10)));
  fresh.Insert(RowOf(At(t + 1, 2, events::Purchase{1201, "c", 10}, 990)));
  // With no earlier money, the day runs from 1000 to 990, which gives -10.
  EXPECT_EQ(DaySummary("今日", fresh.Days("2023-11-15", "2023-11-15")[0]),
            "今日：炼卡 0 张，买入 1，卖出 0，提交 0 套，金币 -10");

  const LedgerStatistics statistics = ledger.Statistics("2023-11-15", "2023-11-18");
  EXPECT_EQ(statistics.lastId, 12);
  // 990 is the last money known before the last day's 1500.
  EXPECT_EQ(statistics.moneyBeforeLast, 990);
  EXPECT_EQ(statistics.days.size(), 4u);
  // The five values are the read at 1000 with mana 10, the purchases at 990 and 980, and the sales
  // at 990 and 1500. The 14th's read falls before the range.
  ASSERT_EQ(statistics.values.size(), 5u);  // from the 15th: the rows that knew a value
  EXPECT_EQ(statistics.values[0].mana, 10);
  EXPECT_EQ(statistics.values[1].money, 990);
  EXPECT_FALSE(statistics.values[1].mana.has_value());

  // Bounds are whole days and inclusive. From the 17th on there are log ids 11 and 12, up to the
  // 14th only the first read, and the empty 16th gives nothing.
  EXPECT_EQ(AllRows(ledger, "2023-11-17", "").size(), 2u);
  EXPECT_EQ(AllRows(ledger, "", "2023-11-14").size(), 1u);
  EXPECT_EQ(AllRows(ledger, "2023-11-16", "2023-11-16").size(), 0u);
  // November has no 31st, so a day name that does not exist throws rather than rolling over.
  EXPECT_THROW(ledger.Days("2023-11-31", "2023-12-01"), LedgerError);
}

TEST(LedgerDays, NamesAndSteps) {
  const struct {
    std::string day;
    bool valid;
    std::string next;
  } cases[] = {
      {"2023-11-15", true, "2023-11-16"},
      {"2023-12-31", true, "2024-01-01"},
      {"2024-02-28", true, "2024-02-29"},
      {"2023-02-29", false, ""},
      {"2023-11-31", false, ""},
      {"2023-1-15", false, ""},
      {"20231115", false, ""},
      {"", false, ""},
  };
  // For each valid name, DayStart and DayOf go back and forth, and DayAfter steps forward and back
  // across month, year and leap-day edges. Malformed or non-existent dates give no start.
  for (const auto& [day, valid, next] : cases) {
    EXPECT_EQ(DayStart(day).has_value(), valid) << day;
    if (!valid) continue;
    EXPECT_EQ(DayOf(*DayStart(day)), day);
    EXPECT_EQ(DayAfter(day, 1), next);
    EXPECT_EQ(DayAfter(next, -1), day);
  }
  EXPECT_EQ(DayOf(BeijingTime{kLedgerStartMs}), "2023-11-15");
  EXPECT_EQ(DayOf(BeijingTime{1'700'063'999'999}), "2023-11-15");  // 23:59:59.999 Beijing
  EXPECT_EQ(DayOf(BeijingTime{1'700'064'000'000}), "2023-11-16");
}

TEST(LedgerJson, ALogEntryAndAnEventEachOneObject) {
  EXPECT_EQ(
      LogJson(LogEntry{12, BeijingTime{kLedgerStartMs}, "[魔卡]读取卡片信息成功。"}),
      R"({"id":12,"time":"2023-11-15T06:13:20.000+08:00","kind":"log","text":"[魔卡]读取卡片信息成功。"})");
  EXPECT_EQ(
      EventJson(At(kLedgerStartMs + 5, 13, events::MarketExchange{1203, "双子", 2, {1207, 1208}})),
      R"({"id":13,"time":"2023-11-15T06:13:20.005+08:00","kind":"market_exchange",)"
      R"("account":"10001","fields":{"card":1203,"name":"双子","count":2,)"
      R"("cards_out":[1207,1208]}})");
  EXPECT_EQ(
      EventJson(At(kLedgerStartMs, 0, events::Started{})),
      R"({"id":0,"time":"2023-11-15T06:13:20.000+08:00","kind":"started","account":"10001","fields":{}})");
  // A name the game sent in another encoding still makes a line that parses.
  const std::string odd = EventJson(At(kLedgerStartMs, 1, events::RandomCard{1, "\xb0\xd7"}));
  EXPECT_EQ(nlohmann::json::parse(odd)["fields"]["name"], "\xef\xbf\xbd\xef\xbf\xbd");
  // Each kind's JSON must parse and carry its own kind name and log id.
  for (const EngineEvent& event : OneOfEveryKind()) {
    const auto parsed = nlohmann::json::parse(EventJson(event));
    EXPECT_EQ(parsed["kind"], EventKindName(event.what));
    EXPECT_EQ(parsed["id"], event.logId);
  }
}

TEST_F(LedgerFile, AFreshFileGetsTheSchemaAndAReopenKeepsItsRows) {
  {
    Ledger ledger(file);
    // A fresh file is brought straight to the last migration's version.
    EXPECT_EQ(ledger.Version(), LedgerMigrations().back().version);
    ledger.Insert(RowOf(At(kLedgerStartMs, 1, events::Started{})));
  }
  Ledger again(file);
  // Insert returns the new row's id, which goes on from the row written before the reopen.
  EXPECT_EQ(again.Insert(RowOf(At(kLedgerStartMs, 2, events::Paused{}))), 2);
  EXPECT_EQ(AllRows(again).size(), 2u);
  // WAL, so that the statistics read while the engine's events are written.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* mode = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &mode, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(mode), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)), "wal");
  sqlite3_finalize(mode);
  sqlite3_close(db);
}

TEST_F(LedgerFile, ALaterSchemaStepRunsOnceOverTheRowsAndAFailedOneChangesNothing) {
  {
    Ledger ledger(file);
    ledger.Insert(RowOf(At(kLedgerStartMs, 1, events::Started{})));
  }
  // Builds a step list one past the real ones. The added step adds a column and fills it on the
  // rows already there.
  std::vector<LedgerMigration> later(LedgerMigrations().begin(), LedgerMigrations().end());
  const int current = later.back().version;
  later.push_back({current + 1,
                   "ALTER TABLE events ADD COLUMN note TEXT; "
                   "UPDATE events SET note = 'kept';"});
  std::vector<LedgerMigration> broken = later;
  // The broken step adds a column and then fails on a missing table, so it stops halfway.
  broken.back().statements = "ALTER TABLE events ADD COLUMN half TEXT; SELECT * FROM nowhere;";

  EXPECT_THROW(Ledger(file, Ledger::Access::kWrite, broken), LedgerError);
  // Opening with the default steps finds the old version, so the added column was rolled back with
  // the failure.
  EXPECT_EQ(Ledger(file).Version(), current);  // the half step was rolled back
  {
    Ledger migrated(file, Ledger::Access::kWrite, later);
    EXPECT_EQ(migrated.Version(), current + 1);
    EXPECT_EQ(AllRows(migrated).size(), 1u);
  }
  // Opened again with the same steps, nothing runs twice (the column would exist).
  EXPECT_EQ(Ledger(file, Ledger::Access::kWrite, later).Version(), current + 1);

  // A program that knows fewer steps leaves a newer ledger alone and says why.
  try {
    // The default step list ends one version short, so the open must throw a LedgerError that
    // names the file's version.
    Ledger older(file);
    ADD_FAILURE() << "a newer ledger was opened";
  } catch (const LedgerError& e) {
    EXPECT_NE(std::string(e.what()).find("version " + std::to_string(current + 1)),
              std::string::npos)
        << e.what();
  }
  // The refused open left the file as it was.
  EXPECT_EQ(Ledger(file, Ledger::Access::kWrite, later).Version(), current + 1);
}

// How the database runs a statement, one step a line ("SEARCH events USING INDEX ...").
std::vector<std::string> PlanOf(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* plan = nullptr;
  std::vector<std::string> steps;
  // EXPLAIN QUERY PLAN yields one row per step, and column 3 holds its detail text.
  if (sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &plan, nullptr) ==
      SQLITE_OK) {
    while (sqlite3_step(plan) == SQLITE_ROW) {
      steps.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(plan, 3)));
    }
  } else {
    ADD_FAILURE() << sqlite3_errmsg(db) << " in " << sql;
  }
  sqlite3_finalize(plan);
  sqlite3_close(db);
  return steps;
}

// Whether each step reads through an index or a row's id: no walk over the whole table and no
// sort of what it found, so that a reading costs the days it asks for.
void ExpectIndexedPlans(const std::filesystem::path& file) {
  // Insert is skipped because it reads nothing and so has no plan to check.
  for (const LedgerStatement statement : LedgerStatements()) {
    if (statement == LedgerStatement::kInsert) continue;
    const std::string sql = LedgerSql(statement);
    const auto steps = PlanOf(file, sql);
    EXPECT_FALSE(steps.empty()) << sql;
    for (const std::string& step : steps) {
      // rfind from position 0 matches only at the start, so this rejects a step that begins with
      // SCAN, a walk over the whole table. A TEMP B-TREE would mean a sort.
      EXPECT_EQ(step.rfind("SCAN", 0), std::string::npos) << step << "\n  in " << sql;
      EXPECT_EQ(step.find("TEMP B-TREE"), std::string::npos) << step << "\n  in " << sql;
    }
  }
}

TEST_F(LedgerFile, EveryReadingGoesThroughAnIndex) {
  { Ledger ledger(file); }
  ExpectIndexedPlans(file);
}

// An older program's ledger has the rows and the columns but not the indexes: it is read as it
// is until the writer's first row brings it up.
TEST_F(LedgerFile, AnOlderProgramsLedgerIsReadAndThenGetsTheIndexesKeepingItsRows) {
  const std::int64_t t = kLedgerStartMs;
  {
    // With only the first migration the file has the rows and columns but no indexes.
    Ledger older(file, Ledger::Access::kWrite, LedgerMigrations().first(1));
    older.Insert(RowOf(At(t, 1, events::PlayerRead{}, 1000, 10)));
    older.Insert(RowOf(At(t + 1, 2, events::Sale{1202, "d", 10}, 1010)));
  }
  // A read-only open does not migrate and still sums the day: 1000 to 1010 gives +10, with one
  // sale.
  const LedgerStatistics read =
      Ledger(file, Ledger::Access::kRead).Statistics("2023-11-15", "2023-11-15");
  ASSERT_EQ(read.values.size(), 2u);
  EXPECT_EQ(read.days[0].moneyChange, 10);
  EXPECT_EQ(read.days[0].sold, 1);

  // Opening for writing runs the remaining migrations and keeps the two rows.
  Ledger writer(file);
  EXPECT_EQ(writer.Version(), LedgerMigrations().back().version);
  writer.Insert(RowOf(At(t + 2, 3, events::Sale{1202, "d", 10}, 1020)));
  EXPECT_EQ(AllRows(writer).size(), 3u);
  // 1000 at the first row to 1020 at the third gives +20.
  EXPECT_EQ(writer.Days("2023-11-15", "2023-11-15")[0].moneyChange, 20);
  ExpectIndexedPlans(file);
}

TEST_F(LedgerFile, ReadingNeedsAFileAtTheCurrentVersionAndWritesNothing) {
  // Reading a missing file throws and creates nothing.
  EXPECT_THROW(Ledger(file, Ledger::Access::kRead), LedgerError);
  EXPECT_FALSE(std::filesystem::exists(file));
  std::filesystem::create_directories(file.parent_path());
  // A database with a foreign table at version 0 is not a ledger that can be read.
  Sql(file, "CREATE TABLE other (x); PRAGMA user_version = 0;");
  EXPECT_THROW(Ledger(file, Ledger::Access::kRead), LedgerError);
  Ledger written(file);
  written.Insert(RowOf(At(kLedgerStartMs, 1, events::Started{})));
  const Ledger reader(file, Ledger::Access::kRead);
  EXPECT_EQ(reader.LastId(), 1);
  // Writing through a read-only ledger throws; the const_cast only reaches the non-const Insert.
  EXPECT_THROW(const_cast<Ledger&>(reader).Insert(RowOf(At(kLedgerStartMs, 2, events::Paused{}))),
               LedgerError);
}

}  // namespace
}  // namespace vandri::test
