// vandri-cli run as a service or a timer runs it: no terminal to ask a code on.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "cli/ChildProgram.h"
#include "core/session/AtomicFile.h"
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
  std::unique_ptr<ServiceChild> Run(std::vector<std::string> more = {}) {
    std::vector<std::string> args{VANDRI_CLI_PATH, "--home", folder.path().string(),
                                  "run",           "10001",  "--password-stdin"};
    args.insert(args.end(), more.begin(), more.end());
    auto child = std::make_unique<ServiceChild>(args);
    EXPECT_TRUE(child->Started());
    child->Write("vandri01\n");
    child->CloseInput();
    return child;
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

// With neither a terminal nor a page every code the game asks would be cancelled: no account
// starts, and why is said, a remote.json that cannot be used with the place of its fault.
TEST_F(NoTerminal, WithoutAPageNoAccountStartsAndWhyIsSaid) {
  const std::filesystem::path remote = folder.path() / "remote.json";
  const std::pair<const char*, std::string> cases[] = {
      {nullptr, "there is no " + remote.string()},
      {R"({"page": {"enabled": false}})", remote.string() + " does not switch the page on"},
      {"{\"page\": {\"enabled\": true,\n  \"port\": 80x}}",
       remote.string() + ": not valid JSON at line 2, column 13"},
  };
  for (const auto& [text, why] : cases) {
    SCOPED_TRACE(why);
    if (text != nullptr) WriteFileAtomically(remote, text);
    auto child = Run();
    const auto status = child->Wait(std::chrono::seconds(10));
    ASSERT_TRUE(status) << child->Seen();
    EXPECT_EQ(*status, 1);
    child->ReadRest();
    EXPECT_NE(child->Seen().find("vandri-cli: no account is started: without a terminal the "
                                 "game's codes are answered on the answer page, and " +
                                 why + ".\n"),
              std::string::npos)
        << child->Seen();
  }
  EXPECT_TRUE(server->Journal().empty());  // not even a sign-in
}

// Asked for in so many words, it plays on without a page: each question is cancelled, and the
// reason is given once.
TEST_F(NoTerminal, WithoutPageItPlaysOnAndEachQuestionIsCancelled) {
  auto child = Run({"--without-page"});
  const auto count = [](const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
      ++n;
    }
    return n;
  };
  const std::string prompt = "需要输入验证码。";
  child->ReadUntil([&](const std::string& seen) { return count(seen, prompt) >= 2; },
                   std::chrono::seconds(20));
  ASSERT_GE(count(child->Seen(), prompt), 2u) << child->Seen();
  child->Signal(SIGINT);
  ASSERT_TRUE(child->Wait(std::chrono::seconds(2)));
  child->ReadRest();
  EXPECT_EQ(count(child->Seen(), "there is no terminal to ask them on"), 1u) << child->Seen();
}

// A page that cannot listen, its port taken, leaves the codes nowhere as well: the account
// stops once it knows.
TEST_F(NoTerminal, APageThatCannotListenStopsTheAccount) {
  const int taken = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(taken, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(taken, 1), 0);
  socklen_t length = sizeof address;
  ASSERT_EQ(getsockname(taken, reinterpret_cast<sockaddr*>(&address), &length), 0);
  WritePageSettings(folder.path(), "", ntohs(address.sin_port));

  auto child = Run();
  const auto status = child->Wait(std::chrono::seconds(20));
  close(taken);
  ASSERT_TRUE(status) << child->Seen();
  EXPECT_EQ(*status, 1);
  child->ReadRest();
  EXPECT_NE(child->Seen().find("vandri-cli: [10001] stops: there is no terminal, and the answer "
                               "page is not listening\n"),
            std::string::npos)
      << child->Seen();
  EXPECT_EQ(child->Seen().find("需要输入验证码"), std::string::npos) << child->Seen();
}

}  // namespace
}  // namespace vandri::test
