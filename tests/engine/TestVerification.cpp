#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iterator>

#include "support/EngineHarness.h"

namespace vandri::test {
namespace {

using Reply = RecordingHost::Reply;
using Steady = std::chrono::steady_clock;

// The game asks for a code on every request; the user answers at a window or a terminal, in
// their own time, while the engine waits.
class Verification : public EngineHarness {
 protected:
  void StartEngine() {
    engine = std::make_unique<Engine>(Context(), "10001", cookie);
    host.Attach(*engine);
    engine->Launch();
    engine->Post(commands::Start{});
  }
  std::size_t GameRequests() const {
    std::size_t n = 0;
    for (const auto& entry : server->Journal()) n += entry.path.starts_with("/cgi-bin/") ? 1 : 0;
    return n;
  }
  std::unique_ptr<Engine> engine;
};

TEST_F(Verification, AnsweredCancelledAndAQuitWhileAQuestionIsOpen) {
  server->SetVerifyPolicy(sim::VerifyPolicy{1});
  host.ScriptPrompts(
      {Reply::kServerCode, Reply::kServerCode, Reply::kCancel, Reply::kServerCode, Reply::kHold});
  StartEngine();
  host.WaitForQuestions(5);

  // The answered questions were sent again with their codes and read.
  const auto texts = host.Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "[魔卡]获取主人炼卡信息成功。"), texts.end());
  const auto journal = server->Journal();
  ASSERT_GE(journal.size(), 2u);
  EXPECT_EQ(journal[0].body, "type=1&uin=10001");
  EXPECT_EQ(journal[1].path, "/getimage");
  EXPECT_TRUE(journal[2].body.starts_with("type=1&uin=10001&code=")) << journal[2].body;

  // The fifth question is still open: a quit ends the wait at once and sends nothing more.
  const std::size_t before = GameRequests();
  const auto asked = Steady::now();
  engine->RequestQuit();
  EXPECT_LT(Steady::now() - asked, std::chrono::milliseconds(50));
  engine->Join();
  EXPECT_LT(Steady::now() - asked, std::chrono::seconds(1));
  EXPECT_TRUE(host.HasStopped());
  EXPECT_EQ(GameRequests(), before);
  // Every question's prompt was closed, the held one by the quit.
  const auto questions = host.Questions();
  const auto closed = host.ClosedQuestions();
  ASSERT_EQ(closed.size(), 5u);
  EXPECT_EQ(closed.back(), questions.back().question);
}

TEST_F(Verification, ANewPictureForTheSameQuestionAndItsCodeIsSent) {
  server->SetVerifyPolicy(sim::VerifyPolicy{1});
  host.ScriptPrompts({Reply::kHold, Reply::kServerCode});
  StartEngine();
  host.WaitForQuestions(1);
  const VerificationRequest first = host.Questions().front();
  engine->Post(commands::RefreshCaptcha{first.question});
  host.WaitForPictures(2);
  const auto questions = host.Questions();
  ASSERT_EQ(questions.size(), 2u);
  const VerificationRequest& second = questions.back();
  EXPECT_EQ(second.question, first.question);
  EXPECT_NE(second.image.cookies, first.image.cookies);
  EXPECT_EQ(host.Prompts(), 1);  // one question, two pictures

  // An answer naming another question is not taken for this one.
  engine->Post(commands::AnswerCode{first.question + 7, "ZZZZ", second.image.cookies});
  const std::string code = server->LastCaptchaCode();
  engine->Post(commands::AnswerCode{first.question, code, second.image.cookies});
  host.WaitForLog("[魔卡]获取主人炼卡信息成功。");
  const auto friends = [&] {
    std::vector<sim::JournalEntry> found;
    for (const auto& entry : server->Journal())
      if (entry.path == "/cgi-bin/card_user_list") found.push_back(entry);
    return found;
  }();
  ASSERT_GE(friends.size(), 2u);
  EXPECT_EQ(friends[1].body, "type=1&uin=10001&code=" + code);
  std::string sentCookie;
  for (const auto& [name, value] : friends[1].headers)
    if (name == "Cookie") sentCookie = value;
  EXPECT_EQ(sentCookie, cookie + "; " + second.image.cookies);
  engine->Quit();
}

// Whatever was typed at the prompt goes out as the one item "code=", form-encoded: an "&" or
// "=" in it cannot add items to the player's request.
TEST_F(Verification, ATypedCodeIsOneFormEncodedItem) {
  server->SetVerifyPolicy(sim::VerifyPolicy{1});
  const std::pair<const char*, const char*> typed[] = {
      {"AB&uin=99#", "AB%26uin%3D99%23"},
      {"a b+c", "a+b%2Bc"},
      {"码1", "%E7%A0%811"},
      {"KX7P", "KX7P"},
  };
  host.ScriptPrompts(std::vector<Reply>(std::size(typed) + 1, Reply::kHold));
  StartEngine();
  int asked = 1;
  host.WaitForQuestions(asked);
  for (const auto& [code, item] : typed) {
    SCOPED_TRACE(code);
    const VerificationRequest question = host.Questions().back();
    engine->Post(commands::AnswerCode{question.question, code, question.image.cookies});
    host.WaitForQuestions(++asked);  // the practice server does not know the code: it asks again
    const auto journal = server->Journal();
    const auto sent = std::find_if(journal.rbegin(), journal.rend(), [](const auto& entry) {
      return entry.path.starts_with("/cgi-bin/") && entry.body.find("code=") != std::string::npos;
    });
    ASSERT_NE(sent, journal.rend());
    EXPECT_EQ(sent->body, "type=1&uin=10001&code=" + std::string(item));
  }
  engine->Quit();
}

}  // namespace
}  // namespace vandri::test
