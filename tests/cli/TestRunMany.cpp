// vandri-cli run with many accounts in one process: its threads and its open files.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "cli/ChildProgram.h"
#include "core/ledger/AccountRecords.h"
#include "core/ledger/Ledger.h"
#include "core/session/AtomicFile.h"
#include "core/session/FileLimit.h"
#include "sim/SimWorld.h"
#include "support/EngineHarness.h"
#include "support/TempFolder.h"

namespace vandri::test {
namespace {

constexpr auto kPatience = std::chrono::seconds(120);

class RunMany : public ::testing::Test {
 protected:
  // The practice accounts from 10003 on, all plain players.
  void Prepare(int count) {
    // The server in this process answers every account at once.
    RaiseFileLimit();
    sim::SimOptions options;
    options.seed = 7;
    options.accounts = count + 2;
    options.clockMs = [this] { return clock.VirtualNowMs(); };
    server = std::make_unique<sim::SimServer>(options);
    server->Start();
    for (int n = 3; n < count + 3; ++n) {
      accounts.push_back(sim::DemoAccountNumber(n));
      passwords += sim::DemoPassword(n) + "\n";
      PrepareAccount(folder.path(), *server, accounts.back());
    }
  }
  // Without a terminal and without the answer page, under the limit on open files `files`
  // (soft and hard, as a service's unit would set it; 0: the test's own).
  std::unique_ptr<ServiceChild> Run(const std::vector<std::string>& more, int files = 0) {
    std::vector<std::string> args = {
        "/bin/sh",
        "-c",
        (files > 0 ? "ulimit -n " + std::to_string(files) + " && " : std::string()) +
            "exec \"$@\" 2>" + (folder.path() / "errors.txt").string(),
        "sh",
        VANDRI_CLI_PATH,
        "--home",
        folder.path().string(),
        "run"};
    args.insert(args.end(), accounts.begin(), accounts.end());
    args.insert(args.end(), {"--password-stdin", "--without-page"});
    args.insert(args.end(), more.begin(), more.end());
    auto child = std::make_unique<ServiceChild>(args);
    child->Write(passwords);
    child->CloseInput();
    return child;
  }
  // Whether every account has read its main page in what the child showed.
  bool EveryAccountPlays(const std::string& seen) const {
    for (const std::string& qq : accounts) {
      if (seen.find("[" + qq + "] ") == std::string::npos) return false;
    }
    std::size_t read = 0;
    std::istringstream lines(seen);
    for (std::string line; std::getline(lines, line);) {
      read += line.ends_with(" [魔卡]用户信息获取成功。") ? 1 : 0;
    }
    return read >= accounts.size();
  }
  std::string Errors() const { return ReadWholeFile(folder.path() / "errors.txt"); }

  VirtualClock clock{EngineRig::kStart * 1000};
  std::unique_ptr<sim::SimServer> server;
  TempFolder folder;
  std::vector<std::string> accounts;
  std::string passwords;
};

// The engines' own threads serve their accounts: the program adds a few of its own (the
// supervisor, the records' writers, the sign-ins), none per account.
TEST_F(RunMany, EachAccountCostsTheThreadOfItsEngineAlone) {
  constexpr int kAccounts = 24;
  Prepare(kAccounts);
  const auto child = Run({});
  ASSERT_TRUE(
      child->ReadUntil([&](const std::string& seen) { return EveryAccountPlays(seen); }, kPatience))
      << child->Seen() << Errors();
  const std::size_t threads = static_cast<std::size_t>(std::distance(
      std::filesystem::directory_iterator("/proc/" + std::to_string(child->Pid()) + "/task"),
      std::filesystem::directory_iterator()));
  // The main thread, six writers, and sign-ins ending: never one more per account.
  EXPECT_LE(threads, kAccounts + 16u);
  child->Signal(SIGINT);
  EXPECT_EQ(child->Wait(std::chrono::seconds(5)), 130);
}

// Under the file limit a service gets by default, five hundred accounts each play their cycle:
// none holds a descriptor at rest, and their ledgers and log files are all written.
TEST_F(RunMany, FiveHundredAccountsPlayUnderTheServicesFileLimit) {
  constexpr int kAccounts = 500;
  Prepare(kAccounts);
  const auto child = Run({"--cycles", "1"}, 1024);
  child->ReadUntil([](const std::string&) { return false; }, kPatience);
  EXPECT_EQ(child->Wait(std::chrono::seconds(10)), 0) << Errors();
  EXPECT_TRUE(EveryAccountPlays(child->Seen()));
  EXPECT_EQ(Errors(), "");
  for (const std::string& qq : accounts) {
    EXPECT_NE(ReadWholeFile(LogFilePath(folder.path(), qq)).find("[魔卡]用户信息获取成功。"),
              std::string::npos)
        << qq;
    int rows = 0;
    Ledger(LedgerPath(folder.path(), qq), Ledger::Access::kRead)
        .ForEachRow("", "", [&](const LedgerRow&) { ++rows; });
    EXPECT_GT(rows, 0) << qq;
  }
}

// Where the limit cannot hold the accounts asked for, none starts, and the one message says
// the limit and what to do.
TEST_F(RunMany, ALimitTooLowForTheAccountsIsSaidBeforeAnyStarts) {
  Prepare(40);
  const auto child = Run({"--cycles", "1"}, 80);
  child->ReadUntil([](const std::string&) { return false; }, kPatience);
  EXPECT_EQ(child->Wait(std::chrono::seconds(10)), 1);
  EXPECT_EQ(Errors(),
            "vandri-cli: no account is started: 40 accounts want about 104 open files, and the "
            "limit on open files is 80 (its hard limit 80).\n  Raise it (ulimit -n in the shell "
            "that starts vandri-cli, LimitNOFILE= in the service's unit) or play fewer "
            "accounts.\n");
  EXPECT_EQ(child->Seen(), "");
  EXPECT_TRUE(server->Journal().empty());
}

}  // namespace
}  // namespace vandri::test
