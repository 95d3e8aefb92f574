// vandri-cli run with several accounts in one process, against the practice server.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/ChildProgram.h"
#include "core/ledger/AccountRecords.h"
#include "core/session/AccountsFile.h"
#include "core/settings/SettingsFiles.h"
#include "support/Base64.h"
#include "support/EngineHarness.h"
#include "support/Phone.h"
#include "support/TempFolder.h"

namespace vandri::test {
namespace {

constexpr auto kPatience = std::chrono::seconds(20);

class RunSeveral : public ::testing::Test {
 protected:
  RunSeveral() {
    sim::SimOptions options;
    options.seed = 7;
    options.accounts = 3;
    options.clockMs = [this] { return clock.VirtualNowMs(); };
    server = std::make_unique<sim::SimServer>(options);
    server->Start();
    PrepareAccount(folder.path(), *server, "10001");
    PrepareAccount(folder.path(), *server, "10003");
    WritePageSettings(folder.path());  // without a terminal no account starts without the page
  }

  std::vector<std::string> Cli(std::vector<std::string> args) const {
    args.insert(args.begin(), {VANDRI_CLI_PATH, "--home", folder.path().string()});
    return args;
  }
  // Reads until each account has read its main page: both are playing.
  static bool BothPlay(ChildProgram& child) {
    return child.ReadUntil(
        [](const std::string& seen) { return Played(seen, "10001") && Played(seen, "10003"); },
        kPatience);
  }
  static bool Played(const std::string& seen, const std::string& qq) {
    std::istringstream lines(seen);
    for (std::string line; std::getline(lines, line);) {
      if (line.starts_with("[" + qq + "] ") && line.ends_with(" [魔卡]用户信息获取成功。")) {
        return true;
      }
    }
    return false;
  }
  // Ctrl-C ends every account within a second.
  static void Interrupt(ChildProgram& child) {
    child.Signal(SIGINT);
    const auto status = child.Wait(std::chrono::seconds(1));
    ASSERT_TRUE(status) << "vandri-cli still runs a second after Ctrl-C";
    EXPECT_EQ(*status, 130);
  }
  int Requests(const std::string& path) const {
    const auto journal = server->Journal();
    return static_cast<int>(
        std::count_if(journal.begin(), journal.end(),
                      [&](const sim::JournalEntry& e) { return e.path == path; }));
  }

  VirtualClock clock{EngineRig::kStart * 1000};
  std::unique_ptr<sim::SimServer> server;
  TempFolder folder;
};

// The accounts sign in in the order named, each with its own line of standard input; one that
// cannot play (10002 has no card settings) is said so and left out, its line read all the
// same. Both that play are remembered, though they sign in at the same moment.
TEST_F(RunSeveral, EachLineNamesItsAccountAndCtrlCEndsThemAll) {
  // Standard error apart, so that standard output holds the log lines alone.
  const std::filesystem::path errors = folder.path() / "errors.txt";
  std::vector<std::string> args = {"/bin/sh", "-c", "exec \"$@\" 2>" + errors.string(), "sh"};
  for (std::string& arg : Cli({"run", "10001", "10002", "10003", "10001", "--password-stdin",
                               "--remember-password"})) {
    args.push_back(std::move(arg));
  }
  ServiceChild child(args);
  ASSERT_TRUE(child.Started());
  child.Write("vandri01\nvandri02\nvandri03\n");
  child.CloseInput();
  ASSERT_TRUE(BothPlay(child)) << child.Seen();
  Interrupt(child);
  child.ReadRest();

  std::istringstream lines(child.Seen());
  int logLines = 0;
  for (std::string line; std::getline(lines, line);) {
    ++logLines;
    EXPECT_TRUE(line.starts_with("[10001] 20") || line.starts_with("[10003] 20")) << line;
  }
  EXPECT_GE(logLines, 8);  // the reads of both
  std::ostringstream messages;
  messages << std::ifstream(errors).rdbuf();
  EXPECT_NE(messages.str().find("vandri-cli: account 10002 has no card.xml"), std::string::npos)
      << messages.str();
  // One program, one read of the catalogues; an account named twice plays once.
  EXPECT_EQ(Requests("/card/mk/card_info.xml"), 1);
  EXPECT_EQ(Requests("/login"), 2);
  const AccountsFile remembered(folder.path());
  for (const std::string qq : {"10001", "10003"}) {
    const auto saved = remembered.Load(qq);
    ASSERT_TRUE(saved) << qq << " was not remembered";
    EXPECT_TRUE(saved->digest && !saved->digest->empty()) << qq;
  }
  // Each account keeps its own ledger and log file, with its own lines.
  for (const std::string qq : {"10001", "10003"}) {
    EXPECT_TRUE(std::filesystem::exists(LedgerPath(folder.path(), qq))) << qq;
    std::ostringstream kept;
    kept << std::ifstream(LogFilePath(folder.path(), qq)).rdbuf();
    EXPECT_NE(kept.str().find("[魔卡]用户信息获取成功。"), std::string::npos) << qq;
    EXPECT_EQ(kept.str().find("[10001]"), std::string::npos) << qq;
  }
}

// For scripts: a JSON object a line, each naming its account.
TEST_F(RunSeveral, AsJsonEveryLineNamesItsAccount) {
  std::vector<std::string> args = {"/bin/sh", "-c", "exec \"$@\" 2>/dev/null", "sh"};
  for (std::string& arg : Cli({"run", "10001", "10003", "--password-stdin", "--json"})) {
    args.push_back(std::move(arg));
  }
  ServiceChild child(args);
  child.Write("vandri01\nvandri03\n");
  child.CloseInput();
  const auto read = [](const std::string& qq) {
    return "\"account\":\"" + qq + "\",\"text\":\"[魔卡]用户信息获取成功。\"";
  };
  ASSERT_TRUE(child.ReadUntil(
      [&](const std::string& seen) {
        return seen.find(read("10001")) != std::string::npos &&
               seen.find(read("10003")) != std::string::npos;
      },
      kPatience))
      << child.Seen();
  Interrupt(child);
  child.ReadRest();
  std::istringstream lines(child.Seen());
  for (std::string line; std::getline(lines, line);) {
    const auto object = nlohmann::json::parse(line, nullptr, false);
    ASSERT_TRUE(object.is_object()) << line;
    const std::string account = object.value("account", "");
    EXPECT_TRUE(account == "10001" || account == "10003") << line;
  }
}

// As the user unit runs it: `run --all` with standard input on /dev/null and no terminal. Every
// remembered account plays with its remembered digest, and the code the game asks of one of
// them is answered on the one answer page, which names the account as its notice does.
TEST_F(RunSeveral, AsAServiceEveryRememberedAccountPlaysAndCodesGoToThePage) {
  for (const auto& [qq, password] : {std::pair{"10001", "vandri01"}, {"10003", "vandri03"}}) {
    ServiceChild login(Cli({"login", qq, "--password-stdin", "--remember-password"}));
    login.Write(std::string(password) + "\n");
    login.CloseInput();
    ASSERT_EQ(login.Wait(kPatience), 0);
  }
  FakePushService push;
  WritePageSettings(folder.path(), push.Url("/topic"));
  // The first friends list read, whichever account's it is, wants a code.
  server->AddFault("/cgi-bin/card_user_list", sim::Fault{sim::FaultKind::kCode, -1103, "验证码"});

  std::vector<std::string> args = {"/bin/sh", "-c", "exec \"$@\" </dev/null", "sh"};
  for (std::string& arg : Cli({"run", "--all"})) args.push_back(std::move(arg));
  ServiceChild child(args);
  ASSERT_TRUE(child.Started());

  const std::string link = PushedLink(push, 1);
  ASSERT_FALSE(link.empty()) << child.Seen();
  const auto notice = push.ReceivedOn("/topic").front();
  const std::string title = notice.headers.find("Title")->second;
  ASSERT_TRUE(title.starts_with("=?UTF-8?B?")) << title;
  const std::string decoded = DecodeBase64(title.substr(10, title.size() - 12));
  const std::string asked = decoded.find("10001") != std::string::npos ? "10001" : "10003";
  EXPECT_EQ(decoded, "魔卡需要验证码（" + asked + "）");

  const std::size_t pathAt = link.find("/q/");
  httplib::Client phone("127.0.0.1", PortOf(link));
  const auto page = phone.Get(link.substr(pathAt).c_str());
  ASSERT_TRUE(page);
  EXPECT_NE(page->body.find("<p id=\"account\">QQ " + asked + "</p>"), std::string::npos);
  const std::string code = server->LastCaptchaCode();
  EXPECT_EQ(AnswerOnThePhone(link, code).answer, 200);

  ASSERT_TRUE(BothPlay(child)) << child.Seen();
  EXPECT_NE(child.Seen().find("[" + asked + "] "), std::string::npos);
  bool answeredForIt = false;
  for (const auto& entry : server->Journal()) {
    if (entry.path != "/cgi-bin/card_user_list" || !entry.body.ends_with("&code=" + code)) continue;
    for (const auto& [name, value] : entry.headers) {
      answeredForIt = answeredForIt ||
                      (name == "Cookie" && value.find("uin=o0" + asked + ";") != std::string::npos);
    }
  }
  EXPECT_TRUE(answeredForIt);

  Interrupt(child);
}

// Without a terminal, 10002's login asks its captcha on the answer page: 10001 plays meanwhile,
// and 10002 signs in with the code typed there and plays too.
TEST_F(RunSeveral, WithoutATerminalALoginsCaptchaIsAnsweredOnThePageWhileTheOthersPlay) {
  PrepareAccount(folder.path(), *server, "10002");
  FakePushService push;
  WritePageSettings(folder.path(), push.Url("/topic"));
  std::vector<std::string> args = {"/bin/sh", "-c", "exec \"$@\" 2>&1", "sh"};
  for (std::string& arg : Cli({"run", "10001", "10002", "--password-stdin"})) {
    args.push_back(std::move(arg));
  }
  ServiceChild child(args);
  ASSERT_TRUE(child.Started());
  child.Write("vandri01\nvandri02\n");
  child.CloseInput();

  const std::string link = PushedLink(push, 1);
  ASSERT_FALSE(link.empty()) << child.Seen();
  const std::string title = push.ReceivedOn("/topic").front().headers.find("Title")->second;
  EXPECT_EQ(DecodeBase64(title.substr(10, title.size() - 12)), "魔卡需要验证码（10002）");
  ASSERT_TRUE(
      child.ReadUntil([](const std::string& seen) { return Played(seen, "10001"); }, kPatience))
      << child.Seen();
  EXPECT_FALSE(Played(child.Seen(), "10002"));

  EXPECT_EQ(AnswerOnThePhone(link, server->LastCaptchaCode()).answer, 200);
  ASSERT_TRUE(
      child.ReadUntil([](const std::string& seen) { return Played(seen, "10002"); }, kPatience))
      << child.Seen();
  Interrupt(child);
}

// A settings file that cannot be read stops its account alone, with the reason.
TEST_F(RunSeveral, AnUnreadableSettingsFileStopsOnlyItsAccount) {
  std::ofstream(SettingsFiles(folder.path()).CardNumPath("10003"), std::ios::trunc) << "<num><";
  std::vector<std::string> args = {"/bin/sh", "-c", "exec \"$@\" 2>&1", "sh"};
  for (std::string& arg : Cli({"run", "10001", "10003", "--password-stdin"})) {
    args.push_back(std::move(arg));
  }
  ServiceChild child(args);
  ASSERT_TRUE(child.Started());
  child.Write("vandri01\nvandri03\n");
  child.CloseInput();
  ASSERT_TRUE(child.ReadUntil(
      [](const std::string& seen) {
        return Played(seen, "10001") && seen.find("vandri-cli: [10003] ") != std::string::npos;
      },
      kPatience))
      << child.Seen();
  EXPECT_FALSE(Played(child.Seen(), "10003"));
  Interrupt(child);
}

}  // namespace
}  // namespace vandri::test
