/*
 * Tests for the terminal front and the vandri-cli command line. The TerminalFront fixture signs
 * 10001 in against the practice server and then drives an engine through cli::DriveEngine, with
 * faults planted on the server. It reads the front's output streams and the server journal to
 * check that a lost session signs in again and goes on, and that a failed second sign-in ends with
 * status 2. The last two tests check option parsing on its own and the one-line error the built
 * program prints for a bad option.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "cli/CliHost.h"
#include "cli/CliOptions.h"
#include "cli/Commands.h"
#include "cli/SignIn.h"
#include "core/session/QQDigest.h"
#include "support/EngineHarness.h"
#include "support/ProgramRun.h"

namespace vandri::test {
namespace {

using cli::CliHost;
using cli::SignIn;

// Builds on EngineHarness, which supplies folder, clock, settings, cookie, server and Channel();
// out gets the engine's log lines and messages gets the front's own notes.
class TerminalFront : public EngineHarness {
 protected:
  // Runs the front's loop for an engine of 10001 that stops after `cycles` cycles.
  int Drive(int cycles) {
    cli::Terminal terminal;  // tests have none, and 10001 needs no captcha
    SignIn signIn(folder.path(), Channel(), clock, terminal, messages);
    // This sign-in goes to the server before the engine starts, so it is already one of the
    // "/login" entries that Logins counts.
    const cli::SignedIn session = signIn.Again("10001", QQPassDigest("vandri01"));
    CliHost front(out, messages, signIn, cycles);
    Engine engine({front, clock, settings, Channel()}, "10001", session.cookie);
    // Left false, so only the cycle count given to the front ends the loop.
    std::atomic<bool> interrupted{false};
    return cli::DriveEngine(engine, front, signIn, "10001", session, interrupted, messages);
  }
  int Logins() const {
    // Counts every "/login" request in the journal, including the one Drive makes first.
    const auto journal = server->Journal();
    return static_cast<int>(
        std::count_if(journal.begin(), journal.end(),
                      [](const sim::JournalEntry& e) { return e.path == "/login"; }));
  }
  std::ostringstream out;
  std::ostringstream messages;
};

TEST_F(TerminalFront, ALostSessionSignsInAgainAndGoesOn) {
  // A -1001 code on the main page read is the lost session this test plants; the front must sign
  // in again and resend the read.
  server->AddFault("/cgi-bin/card_user_mainpage",
                   sim::Fault{sim::FaultKind::kCode, -1001, "登录超时"});
  EXPECT_EQ(Drive(1), 0);
  // Two sign-ins: the one in Drive, then the one after the fault.
  EXPECT_EQ(Logins(), 2);
  const std::string log = out.str();
  EXPECT_NE(log.find(" [魔卡]系统提示:需要重新打开软件重新登录。\n"), std::string::npos);
  EXPECT_NE(log.find(" [魔卡]获取主人炼卡信息成功。\n"), std::string::npos);  // the resent read
  // The session cookie is never printed.
  const std::string skey = "skey=@";
  EXPECT_EQ(log.find(skey), std::string::npos);
  EXPECT_EQ(messages.str().find(skey), std::string::npos);
}

TEST_F(TerminalFront, WhenSigningInAgainFailsTheStatusIsTwo) {
  server->AddFault("/cgi-bin/card_user_mainpage",
                   sim::Fault{sim::FaultKind::kCode, -1001, "登录超时"});
  server->AddFault("/login",
                   sim::Fault{sim::FaultKind::kHtmlPage});  // the second sign-in finds no service
  cli::Terminal terminal;
  SignIn signIn(folder.path(), Channel(), clock, terminal, messages);
  // Built from the fixture's cookie and not through SignIn, because "/login" is faulted here; the
  // only sign-in attempt is the one after the lost session, and it fails.
  const cli::SignedIn session{cookie, QQPassDigest("vandri01")};  // signed in before the fault
  CliHost front(out, messages, signIn, 1);
  Engine engine({front, clock, settings, Channel()}, "10001", session.cookie);
  std::atomic<bool> interrupted{false};
  EXPECT_EQ(cli::DriveEngine(engine, front, signIn, "10001", session, interrupted, messages), 2);
  EXPECT_NE(messages.str().find("signing in again failed"), std::string::npos);
}

TEST(CliOptions, ReadTheCommandLine) {
  // --home comes before the command, and each bare argument after it is kept in order as an
  // account.
  const auto options =
      cli::ParseCliOptions({"--home", "/h", "run", "10001", "--cycles", "3", "--password-stdin"});
  EXPECT_EQ(options.home, "/h");
  EXPECT_EQ(options.command, "run");
  EXPECT_EQ(options.arguments, (std::vector<std::string>{"10001"}));
  EXPECT_EQ(options.cycles, 3);
  EXPECT_TRUE(options.passwordStdin);
  EXPECT_EQ(cli::ParseCliOptions({"run", "10001", "10003"}).arguments,
            (std::vector<std::string>{"10001", "10003"}));
  EXPECT_TRUE(cli::ParseCliOptions({"run", "--all"}).all);
  const auto settings = cli::ParseCliOptions({"settings", "10001", "--set", "CardMax=5", "--save"});
  EXPECT_EQ(settings.sets, (std::vector<std::string>{"CardMax=5"}));
  EXPECT_TRUE(settings.save);
  // Each case must throw UsageError: zero or missing cycles, run with no accounts, --all together
  // with a number, an unknown option, and --set without '='.
  for (const std::vector<std::string>& bad :
       std::vector<std::vector<std::string>>{{"run", "--cycles", "0"},
                                             {"run", "--cycles"},
                                             {"run"},
                                             {"run", "--all", "10001"},
                                             {"--what"},
                                             {"settings", "--set", "novalue"}}) {
    EXPECT_THROW(cli::ParseCliOptions(bad), cli::UsageError) << bad[0];
  }
}

// A mistake on the command line is said in one line that stays in sight, not under the help.
TEST(TerminalProgram, ABadOptionIsOneLineThatPointsToTheHelp) {
  const std::tuple<const char*, const char*> cases[] = {
      {"--what", "--what"},
      {"run --cycles 0", "--cycles"},
      {"run --all 10001", "run needs the QQ numbers or --all"},
  };
  for (const auto& [arguments, named] : cases) {
    SCOPED_TRACE(arguments);
    // Runs the built binary, so the real exit status and printed text are checked.
    const ProgramRun run = RunProgram(std::string(VANDRI_CLI_PATH) + " " + arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.output.starts_with("vandri-cli: ")) << run.output;
    EXPECT_TRUE(run.output.ends_with("; see --help\n")) << run.output;
    // Exactly one line end means the message is a single line.
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
    EXPECT_NE(run.output.find(named), std::string::npos) << run.output;
  }
  const ProgramRun help = RunProgram(std::string(VANDRI_CLI_PATH) + " --help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.output.find("--password-stdin"), std::string::npos);
}

}  // namespace
}  // namespace vandri::test
