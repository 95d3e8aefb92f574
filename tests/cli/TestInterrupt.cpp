/*
 * Checks that Ctrl-C ends vandri-cli within one second while it waits at its first code question,
 * both alone and with a stranger holding a request open on its answer page. The helper makes the
 * server ask for a code, runs the program on a pseudo-terminal, types the password and reads until
 * the question appears. Each test then sends SIGINT and waits; 130 is what Wait reports for a
 * death by SIGINT (128 + 2), and it is also the exit code a program may choose for it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>

#include "cli/ChildProgram.h"
#include "core/remote/RemoteSettings.h"
#include "support/EngineHarness.h"
#include "remote/FakeServices.h"
#include "support/Strangers.h"

namespace vandri::test {
namespace {

class Interrupt : public EngineHarness {
 protected:
  // vandri-cli of 10001 on a terminal, once it asks the first code there.
  std::unique_ptr<TerminalChild> AtTheFirstQuestion() {
    // Set before the child starts, so that its sign-in stops at a code question.
    server->SetVerifyPolicy(sim::VerifyPolicy{1});
    auto child = std::make_unique<TerminalChild>(std::vector<std::string>{
        VANDRI_CLI_PATH, "--home", folder.path().string(), "run", "10001", "--password-stdin"});
    EXPECT_TRUE(child->Started());
    // The password goes in through the terminal because the program was started with
    // --password-stdin.
    child->Write("vandri01\n");
    EXPECT_TRUE(child->ReadUntil("验证码（r 换一张）：", std::chrono::seconds(20)))
        << child->Seen();
    return child;
  }
};

TEST_F(Interrupt, CtrlCAtTheCodeQuestionEndsTheProgramWithinASecond) {
  PrepareAccount(folder.path(), *server);
  auto child = AtTheFirstQuestion();
  // The helper reports trouble with EXPECT only, so any failure there is caught here before a
  // signal is sent.
  ASSERT_FALSE(HasFailure());
  child->Signal(SIGINT);
  const auto status = child->Wait(std::chrono::seconds(1));
  ASSERT_TRUE(status) << "vandri-cli still runs a second after Ctrl-C";
  EXPECT_EQ(*status, 130);
}

// A stranger trickling a request into the answer page keeps the program no longer.
TEST_F(Interrupt, CtrlCWithAStrangerOnTheAnswerPageEndsTheProgramWithinASecond) {
  PrepareAccount(folder.path(), *server);
  FakePushService push;
  WritePageSettings(folder.path(), push.Url("/topic"));
  auto child = AtTheFirstQuestion();
  ASSERT_FALSE(HasFailure());
  // The first notice's link carries the answer page's port, and the stranger opens its one
  // connection there.
  const std::string link = PushedLink(push, 1);
  ASSERT_FALSE(link.empty());
  Tricklers stranger(PortOf(link), 1);
  ASSERT_EQ(stranger.Open(), 1u);
  child->Signal(SIGINT);
  const auto status = child->Wait(std::chrono::seconds(1));
  ASSERT_TRUE(status) << "vandri-cli still runs a second after Ctrl-C";
  EXPECT_EQ(*status, 130);
}

}  // namespace
}  // namespace vandri::test
