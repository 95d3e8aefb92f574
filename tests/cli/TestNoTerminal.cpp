// vandri-cli run as a service or a timer runs it: no terminal to ask a code on.
#include <gtest/gtest.h>

#include "cli/ChildProgram.h"
#include "support/EngineHarness.h"
#include "support/Phone.h"

namespace vandri::test {
namespace {

class NoTerminal : public EngineHarness {
 protected:
  NoTerminal() {
    PrepareAccount(folder.path(), *server);
    server->SetVerifyPolicy(sim::VerifyPolicy{1});
  }
  std::unique_ptr<ServiceChild> Run() {
    auto child = std::make_unique<ServiceChild>(std::vector<std::string>{
        VANDRI_CLI_PATH, "--home", folder.path().string(), "run", "10001", "--password-stdin"});
    EXPECT_TRUE(child->Started());
    child->Write("vandri01\n");
    child->CloseInput();
    return child;
  }
  static std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
      ++n;
    return n;
  }
};

// The question waits for the phone instead of being cancelled, and the phone's code reaches the
// game.
TEST_F(NoTerminal, TheCodeIsAnsweredOnThePageAndReachesTheGame) {
  FakePushService push;
  WritePageSettings(folder.path(), push.Url("/topic"));
  auto child = Run();
  const std::string link = PushedLink(push, 1);
  ASSERT_FALSE(link.empty()) << child->Seen();

  const std::string code = server->LastCaptchaCode();
  const PhoneVisit visit = AnswerOnThePhone(link, code);
  EXPECT_EQ(visit.page, 200);  // not cancelled: the link still opens
  EXPECT_EQ(visit.answer, 200);

  // The game asks again at the next request: by then the answered one has gone out.
  ASSERT_FALSE(PushedLink(push, 2).empty()) << child->Seen();
  bool sentWithCode = false;
  for (const auto& entry : server->Journal()) {
    sentWithCode = sentWithCode ||
                   (entry.path.starts_with("/cgi-bin/") && entry.body.ends_with("&code=" + code));
  }
  EXPECT_TRUE(sentWithCode);

  child->Signal(SIGTERM);
  const auto status = child->Wait(std::chrono::seconds(2));
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, 130);
  child->ReadRest();
  EXPECT_EQ(child->Seen().find("cancelled"), std::string::npos) << child->Seen();
}

// With neither a terminal nor a page there is nobody to ask: each question is cancelled, and
// the reason is given once.
TEST_F(NoTerminal, WithoutAPageEachQuestionIsCancelledAndWhyIsSaidOnce) {
  auto child = Run();
  const std::string prompt = "需要输入验证码。";
  child->ReadUntil([&](const std::string& seen) { return Count(seen, prompt) >= 2; },
                   std::chrono::seconds(20));
  ASSERT_GE(Count(child->Seen(), prompt), 2u) << child->Seen();
  child->Signal(SIGINT);
  ASSERT_TRUE(child->Wait(std::chrono::seconds(2)));
  child->ReadRest();
  EXPECT_EQ(Count(child->Seen(), "there is no terminal to ask them on"), 1u) << child->Seen();
}

}  // namespace
}  // namespace vandri::test
