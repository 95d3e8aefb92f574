#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/ChildProgram.h"
#include "cli/CliHost.h"
#include "cli/Commands.h"
#include "cli/SignIn.h"
#include "core/ledger/AccountRecords.h"
#include "core/ledger/LedgerText.h"
#include "core/session/QQDigest.h"
#include "support/EngineHarness.h"

namespace vandri::test {
namespace {

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// What Python's csv module reads of a file: the rows, each cell joined by a tab, one per line.
std::string ReadByPython(const std::filesystem::path& file) {
  const std::string command =
      "python3 -c 'import csv, sys\n"
      "with open(sys.argv[1], newline=\"\", encoding=\"utf-8\") as f:\n"
      "    for row in csv.reader(f, strict=True):\n"
      "        print(len(row), row[0], row[3], row[6].replace(\"\\n\", \" \"), sep=\"\\t\")\n' " +
      file.string();
  std::string output;
  FILE* python = popen(command.c_str(), "r");
  if (python == nullptr) return output;
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, python)) > 0;) output.append(buffer, n);
  EXPECT_EQ(pclose(python), 0) << output;
  return output;
}

// A cycle of vandri-cli run --json, on the test's clock; then the ledger it left, read by
// vandri-cli ledger.
class LedgerCommand : public EngineHarness {
 protected:
  LedgerCommand() { PrepareAccount(folder.path(), *server); }

  // The standard output of one cycle of "run --json".
  std::string RunOneCycleAsJson() {
    std::ostringstream out;
    std::ostringstream messages;
    cli::Terminal terminal;
    cli::SignIn signIn(folder.path(), Channel(), clock, terminal, messages);
    const cli::SignedIn session = signIn.Again("10001", QQPassDigest("vandri01"));
    cli::CliHost front(out, messages, signIn, 1, cli::CliHost::Output::kJson);
    {
      const auto records = cli::OpenRecords(folder.path(), "10001", front, clock);
      Engine engine({front, clock, settings, Channel()}, "10001", session.cookie);
      std::atomic<bool> interrupted{false};
      EXPECT_EQ(cli::DriveEngine(engine, front, signIn, "10001", session, interrupted, messages),
                0);
    }
    EXPECT_EQ(messages.str(), "");
    return out.str();
  }

  std::string Ledger(const std::vector<std::string>& arguments, int status = 0) {
    std::vector<std::string> args{VANDRI_CLI_PATH, "--home", folder.path().string(), "ledger"};
    args.insert(args.end(), arguments.begin(), arguments.end());
    ServiceChild child(args);
    child.CloseInput();
    // Read to the end first: a CSV longer than the pipe holds would wait for it.
    child.ReadUntil([](const std::string&) { return false; }, std::chrono::seconds(20));
    EXPECT_EQ(child.Wait(std::chrono::seconds(20)), status);
    return child.Seen();
  }
};

TEST_F(LedgerCommand, RunAsJsonPrintsAnObjectALineAndTheLedgerKeepsEveryEvent) {
  const auto lines = SplitLines(RunOneCycleAsJson());
  ASSERT_GT(lines.size(), 10u);
  std::map<std::uint64_t, std::string> logTexts;
  std::vector<nlohmann::json> events;
  for (const std::string& line : lines) {
    const auto object = nlohmann::json::parse(line, nullptr, false);
    ASSERT_TRUE(object.is_object()) << line;
    ASSERT_TRUE(object.contains("id") && object.contains("time") && object.contains("kind"))
        << line;
    EXPECT_TRUE(object["time"].get<std::string>().ends_with("+08:00")) << line;
    if (object["kind"] == "log") {
      logTexts[object["id"].get<std::uint64_t>()] = object["text"].get<std::string>();
    } else {
      EXPECT_EQ(object["account"], "10001") << line;
      EXPECT_TRUE(object["fields"].is_object()) << line;
      events.push_back(object);
    }
  }
  ASSERT_FALSE(events.empty());
  // An event names a line that came before it.
  std::map<std::string, int> kinds;
  std::optional<std::int64_t> firstMoney, lastMoney;
  for (const auto& event : events) {
    const auto id = event["id"].get<std::uint64_t>();
    if (id != 0) {
      EXPECT_TRUE(logTexts.contains(id)) << event.dump();
    }
    ++kinds[event["kind"].get<std::string>()];
    if (event["fields"].contains("money")) {
      lastMoney = event["fields"]["money"].get<std::int64_t>();
      if (!firstMoney) firstMoney = lastMoney;
    }
  }
  ASSERT_TRUE(lastMoney.has_value());
  const std::int64_t made = *lastMoney - *firstMoney;
  EXPECT_EQ(kinds["started"], 1);
  EXPECT_EQ(kinds["closed"], 1);
  EXPECT_GE(kinds["player_read"], 1);

  // The log file holds the same lines, as the plain output would show them.
  std::ifstream logFile(LogFilePath(folder.path(), "10001"));
  std::vector<std::string> kept;
  for (std::string line; std::getline(logFile, line);) kept.push_back(line.substr(20));
  std::vector<std::string> texts;
  for (const auto& [id, text] : logTexts) texts.push_back(text);
  EXPECT_EQ(kept, texts);

  // The ledger as CSV: a header and a row per event, each as long as the header, by Python's
  // own reading.
  const std::string csv = Ledger({"10001", "--csv"});
  EXPECT_TRUE(csv.starts_with(CsvHeader())) << csv.substr(0, 200);
  const auto csvFile = folder.path() / "ledger.csv";
  std::ofstream(csvFile, std::ios::binary) << csv;
  const auto rows = SplitLines(ReadByPython(csvFile));
  ASSERT_EQ(rows.size(), events.size() + 1);
  EXPECT_EQ(rows[0], "20\tid\tkind\tname");
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const std::string kind = events[i - 1]["kind"].get<std::string>();
    const std::string name = events[i - 1]["fields"].value("name", "");
    EXPECT_EQ(rows[i], "20\t" + std::to_string(i) + "\t" + kind + "\t" + name);
  }

  // The summary of the day the cycle played, a day long past by the computer's clock.
  const auto days = SplitLines(Ledger({"10001", "--since", "2023-11-15"}));
  ASSERT_GE(days.size(), 2u);
  EXPECT_EQ(days[0], "2023-11-15：炼卡 " + std::to_string(kinds["card_into_stove"]) + " 张，买入 " +
                         std::to_string(kinds["purchase"]) + "，卖出 " +
                         std::to_string(kinds["sale"]) + "，提交 " +
                         std::to_string(kinds["set_handed_in"]) + " 套，金币 " +
                         (made < 0 ? "-" : "+") + std::to_string(made < 0 ? -made : made));
  EXPECT_TRUE(days[1].starts_with("2023-11-16：炼卡 0 张")) << days[1];
  // A CSV of the days after holds its header alone.
  EXPECT_EQ(Ledger({"10001", "--csv", "--since", "2023-11-16"}), CsvHeader());
}

TEST_F(LedgerCommand, AnAccountWithoutALedgerOrABadDayIsSaid) {
  EXPECT_NE(Ledger({"10002"}, 1).find("account 10002 has no ledger yet"), std::string::npos);
  EXPECT_NE(Ledger({"10001", "--since", "2023-02-30"}, 2).find("--since needs a day"),
            std::string::npos);
}

}  // namespace
}  // namespace vandri::test
