/*
 * Tests the answer page that shows a verification question with its picture and the log, and turns
 * a posted code into an engine command. The fixture builds the page with a virtual clock, a
 * recorder for the commands it sends, the log ring's After for its log lines and a list for its
 * logged text, then starts it and opens a client on its port. Each test asks a question through
 * VerificationNeeded, which returns a link whose path is then fetched or posted to. Results are
 * checked on the HTTP replies, on the recorded commands and on AwaitsAnswer, and links run out by
 * advancing the virtual clock, not by waiting.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <mutex>
#include <string>
#include <vector>

#include "core/engine/LogRing.h"
#include "core/remote/RemoteAnswers.h"
#include "core/session/Clock.h"

namespace vandri {
namespace {

// TheLinkRunsOutOnTheSteadyClock sets the raw Unix time an hour before this start to show that
// expiry does not follow the wall clock.
constexpr std::int64_t kStartMs = 1'700'000'000'000;
// The question text; page bodies are searched for it to show the prompt is rendered.
const std::string kPrompt = "[魔卡]获取主人信息需要输入验证码。";

class RemoteAnswersTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so the clock, ring, log list, mutex and command list
  // all exist before page_ is handed callbacks that use them.
  RemoteAnswersTest()
      : page_(
            clock_, [this](EngineCommand command) { Record(std::move(command)); },
            [this](std::uint64_t id) { return ring_.After(id); },
            [this](const std::string& text) { logged_.push_back(text); }) {
    // A line older than any question, so every page shows it unless asked only for later lines.
    ring_.Append(BeijingTime{}, "[系统]开始运行。");
    page_.Start(AnswerPageOptions{});
    // The client is made only after Start, so Port() names the port the page listens on.
    client_ = std::make_unique<httplib::Client>("127.0.0.1", page_.Port());
  }

  // Called by the page's command callback; mutex_ guards the list because the page and the test
  // may reach it from different threads.
  void Record(EngineCommand command) {
    std::lock_guard lock(mutex_);
    commands_.push_back(std::move(command));
  }
  // Returns a copy taken under the lock, so tests inspect it without holding the mutex.
  std::vector<EngineCommand> Commands() {
    std::lock_guard lock(mutex_);
    return commands_;
  }

  // The path part of a link ("/q/<token>").
  std::string Ask(int question, std::string jpeg = "\xff\xd8picture-1",
                  std::string cookies = "verifysession=abc") {
    std::string link =
        page_.VerificationNeeded(VerificationRequest{question, kPrompt, {jpeg, cookies}});
    std::string base = "http://127.0.0.1:" + std::to_string(page_.Port());
    // EXPECT, not ASSERT, because gtest's ASSERT cannot be used in a function that returns a
    // value; a wrong prefix makes later checks fail instead.
    EXPECT_TRUE(link.starts_with(base)) << link;
    return link.substr(base.size());
  }

  // The code is percent-encoded, so spaces, ampersands or control bytes arrive as part of the code
  // itself.
  httplib::Result Answer(const std::string& path, const std::string& code) {
    return client_->Post((path + "/answer").c_str(),
                         "code=" + httplib::detail::encode_query_param(code),
                         "application/x-www-form-urlencoded");
  }

  // Every refusal has the same status, body and lack of cookie, so a wrong token cannot be told
  // apart from a used or expired one.
  static void ExpectRefused(const httplib::Result& result) {
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 403);
    EXPECT_EQ(result->body, "Forbidden\n");
    EXPECT_FALSE(result->has_header("Set-Cookie"));
  }

  VirtualClock clock_{kStartMs};
  LogRing ring_;
  std::vector<std::string> logged_;
  std::mutex mutex_;
  std::vector<EngineCommand> commands_;
  RemoteAnswers page_;
  // A pointer because the client can only be built once the page has a port.
  std::unique_ptr<httplib::Client> client_;
};

TEST_F(RemoteAnswersTest, TheLinkShowsTheQuestionItsPictureAndTheLog) {
  std::string path = Ask(1);
  EXPECT_EQ(path.size(), std::string("/q/").size() + 32);  // 128 bits in hex

  auto page = client_->Get(path.c_str());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_NE(page->body.find(kPrompt), std::string::npos);
  // The form posts to the same token's /answer path.
  EXPECT_NE(page->body.find("action=\"" + path + "/answer\""), std::string::npos);
  EXPECT_NE(page->body.find(">刷</button>"), std::string::npos);
  EXPECT_NE(page->body.find("[系统]开始运行。"), std::string::npos);
  EXPECT_FALSE(page->has_header("Set-Cookie"));
  // These headers keep the token out of referrers and caches.
  EXPECT_EQ(page->get_header_value("Referrer-Policy"), "no-referrer");
  EXPECT_EQ(page->get_header_value("Cache-Control"), "no-store");

  auto picture = client_->Get((path + "/captcha.jpg").c_str());
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->status, 200);
  EXPECT_EQ(picture->body, "\xff\xd8picture-1");
  EXPECT_EQ(picture->get_header_value("Content-Type"), "image/jpeg");
  EXPECT_FALSE(picture->has_header("Set-Cookie"));
  EXPECT_TRUE(logged_.empty());  // on loopback there is no warning to give
}

TEST_F(RemoteAnswersTest, TheLogPartShowsOnlyLinesAfterTheGivenId) {
  std::string path = Ask(1);
  LogEntry later = ring_.Append(BeijingTime{}, "[魔卡]后来的一行");
  // Asking for lines after later.id - 1 admits the later line but not the starting line, which was
  // appended before it.
  auto page = client_->Get((path + "?after=" + std::to_string(later.id - 1)).c_str());
  ASSERT_TRUE(page);
  EXPECT_NE(page->body.find("[魔卡]后来的一行"), std::string::npos);
  EXPECT_EQ(page->body.find("[系统]开始运行。"), std::string::npos);
}

TEST_F(RemoteAnswersTest, TheAnswerGoesToTheEngineOnceWithThePicturesCookies) {
  // Two cookies given with the picture must reach the engine as the same string.
  std::string path = Ask(3, "\xff\xd8pic", "verifysession=v1; ptvfsession=p2");
  auto answered = Answer(path, "AbCd");
  ASSERT_TRUE(answered);
  EXPECT_EQ(answered->status, 200);
  EXPECT_FALSE(answered->has_header("Set-Cookie"));

  auto sent = Commands();
  ASSERT_EQ(sent.size(), 1u);
  const auto* code = std::get_if<commands::AnswerCode>(&sent[0]);
  ASSERT_NE(code, nullptr);
  EXPECT_EQ(code->question, 3);
  EXPECT_EQ(code->code, "AbCd");
  EXPECT_EQ(code->captchaCookies, "verifysession=v1; ptvfsession=p2");

  // The used link opens nothing any more, neither the page nor a second answer.
  ExpectRefused(client_->Get(path.c_str()));
  ExpectRefused(Answer(path, "WXYZ"));
  EXPECT_EQ(Commands().size(), 1u);

  // Neither the typed code nor the token (the path without "/q/") may appear in any logged line.
  for (const std::string& line : logged_) {
    EXPECT_EQ(line.find("AbCd"), std::string::npos) << line;
    EXPECT_EQ(line.find(path.substr(3)), std::string::npos) << line;
  }
}

TEST_F(RemoteAnswersTest, RefusalsSayNothingOfTheGameAndPostNothing) {
  std::string path = Ask(1);
  std::string token = path.substr(3);
  std::string wrong = token;
  // Changing the first character gives a token of the right length that is not the real one.
  wrong[0] = wrong[0] == 'a' ? 'b' : 'a';
  // Wrong, cut to 31 characters, lengthened, extra segments after a good token, and paths outside
  // /q/.
  const std::vector<std::string> paths = {"/",
                                          "/q/",
                                          "/q/" + wrong,
                                          "/q/" + wrong + "/captcha.jpg",
                                          "/q/" + token.substr(0, 31),
                                          "/q/" + token + "x",
                                          path + "/other",
                                          path + "/captcha.jpg/x",
                                          "/captcha.jpg"};
  for (const std::string& refused : paths) {
    SCOPED_TRACE(refused);
    ExpectRefused(client_->Get(refused.c_str()));
    ExpectRefused(client_->Post((refused + "/answer").c_str(), "code=ABCD",
                                "application/x-www-form-urlencoded"));
  }
  // /answer takes only POST.
  ExpectRefused(client_->Get((path + "/answer").c_str()));
  EXPECT_TRUE(Commands().empty());
  // After all those refusals the real link still works.
  EXPECT_EQ(client_->Get(path.c_str())->status, 200);
}

TEST_F(RemoteAnswersTest, TheLinkRunsOutAfterTenMinutes) {
  std::string path = Ask(1);
  // At 9:59 the link works and at exactly ten minutes it is refused, so expiry includes the
  // boundary.
  clock_.Advance(std::chrono::minutes(9) + std::chrono::seconds(59));
  EXPECT_EQ(client_->Get(path.c_str())->status, 200);
  clock_.Advance(std::chrono::seconds(1));
  ExpectRefused(client_->Get(path.c_str()));
  ExpectRefused(Answer(path, "ABCD"));
  EXPECT_TRUE(Commands().empty());
  // Once the link has run out the page offers no current link.
  EXPECT_EQ(page_.CurrentLink(), "");
}

// The prompt at the desk holds its three-minute action while this answers true.
TEST_F(RemoteAnswersTest, AQuestionAwaitsAnAnswerWhileItsLinkLastsOrAnAnswerIsOnItsWay) {
  std::string path = Ask(3);
  EXPECT_TRUE(page_.AwaitsAnswer(3));
  EXPECT_FALSE(page_.AwaitsAnswer(2));
  clock_.Advance(std::chrono::minutes(9));
  EXPECT_TRUE(page_.AwaitsAnswer(3));
  // Answered at nine minutes and checked at eleven, past the link's lifetime, it still awaits
  // until the engine closes it.
  ASSERT_EQ(Answer(path, "ABCD")->status, 200);
  clock_.Advance(std::chrono::minutes(2));
  EXPECT_TRUE(page_.AwaitsAnswer(3));  // answered: the engine closes it next
  page_.VerificationClosed(3);
  EXPECT_FALSE(page_.AwaitsAnswer(3));

  Ask(4);
  clock_.Advance(RemoteAnswers::kLinkLifetime);
  EXPECT_FALSE(page_.AwaitsAnswer(4));  // ran out unanswered
}

TEST_F(RemoteAnswersTest, ANewQuestionGetsANewTokenAndAClosedOneNone) {
  std::string first = Ask(1);
  // Closing question 1 voids its link at once.
  page_.VerificationClosed(1);
  ExpectRefused(client_->Get(first.c_str()));
  std::string second = Ask(2);
  EXPECT_NE(first, second);
  ExpectRefused(Answer(first, "ABCD"));
  EXPECT_EQ(client_->Get(second.c_str())->status, 200);
  // Closing another question leaves the open one alone.
  page_.VerificationClosed(1);
  EXPECT_EQ(client_->Get(second.c_str())->status, 200);
}

TEST_F(RemoteAnswersTest, ANewPictureKeepsTheLinkAndTheRefreshButtonAsksForOne) {
  std::string path = Ask(4);
  auto refreshed =
      client_->Post((path + "/refresh").c_str(), "", "application/x-www-form-urlencoded");
  ASSERT_TRUE(refreshed);
  // Refresh answers with a 303 redirect and sends RefreshCaptcha for the question.
  EXPECT_EQ(refreshed->status, 303);
  auto sent = Commands();
  ASSERT_EQ(sent.size(), 1u);
  const auto* refresh = std::get_if<commands::RefreshCaptcha>(&sent[0]);
  ASSERT_NE(refresh, nullptr);
  EXPECT_EQ(refresh->question, 4);

  // A new picture for the same question keeps the path, while its cookies replace the old ones, as
  // the answer below shows.
  EXPECT_EQ(Ask(4, "\xff\xd8picture-2", "verifysession=new"), path);
  EXPECT_EQ(client_->Get((path + "/captcha.jpg").c_str())->body, "\xff\xd8picture-2");
  Answer(path, "QRST");
  sent = Commands();
  const auto* code = std::get_if<commands::AnswerCode>(&sent.back());
  ASSERT_NE(code, nullptr);
  EXPECT_EQ(code->captchaCookies, "verifysession=new");
}

TEST_F(RemoteAnswersTest, BadCodesAndBurstsLeaveTheQuestionOpen) {
  std::string path = Ask(1);
  // Empty, far too long, with a blank, and control bytes.
  const std::vector<std::string> badCodes = {"", std::string(10'000, 'A'), "AB CD", "\x01\x02"};
  for (const std::string& bad : badCodes) {
    auto result = Answer(path, bad);
    ASSERT_TRUE(result);
    EXPECT_NE(result->status, 200) << bad.size();
  }
  // The 10 000 characters never reached the handler: the library refused the body, so only the
  // other three counted against the limit.
  auto fourth = Answer(path, "");
  auto fifth = Answer(path, "");
  // Five counted tries fill the limit: the fourth and fifth still get 400, and the first of the
  // burst, the sixth, already gets 429.
  EXPECT_EQ(fourth->status, 400);
  EXPECT_EQ(fifth->status, 400);
  for (int i = 0; i < 100; ++i) {
    auto burst = Answer(path, "ABCD");
    ASSERT_TRUE(burst);
    EXPECT_EQ(burst->status, 429);
  }
  EXPECT_TRUE(Commands().empty());

  // A minute later the limit has room again and the question is still open.
  clock_.Advance(std::chrono::seconds(60));
  EXPECT_EQ(Answer(path, "ABCD")->status, 200);
  ASSERT_EQ(Commands().size(), 1u);
}

// Whatever is posted, only a code of letters and digits reaches the engine: nothing typed on the
// page can become another item of the game's request.
TEST_F(RemoteAnswersTest, OnlyCodesOfLettersAndDigitsAreTaken) {
  const std::pair<std::string, const char*> refused[] = {
      {"code=" + httplib::detail::encode_query_param("AB&uin=99#"), "an item in the code"},
      {"code=AB%26uin%3D99%23", "the same, encoded by hand"},
      {"code=AB&uin=99#", "the same, not encoded"},
      {"code=ABC", "three characters"},
      {"code=ABCDEFGHI", "nine characters"},
      {"code=AB+CD", "a blank"},
      {"code=%E7%A0%81%E7%A0%81%E7%A0%81%E7%A0%81", "not ASCII"},
      {"code=ABCD%0A", "a line end"},
      {"code=AB%ZZ", "a broken escape"},
      {"other=ABCD", "no code at all"},
  };
  // Each case asks a new question, so each AwaitsAnswer check concerns a question that saw only
  // that one post.
  int question = 10;
  for (const auto& [body, what] : refused) {
    SCOPED_TRACE(what);
    const std::string path = Ask(++question);
    auto result =
        client_->Post((path + "/answer").c_str(), body, "application/x-www-form-urlencoded");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 400);
    EXPECT_NE(result->body.find("验证码只能是 4 到 8 位字母或数字"), std::string::npos);
    EXPECT_TRUE(page_.AwaitsAnswer(question));  // still open for a proper answer
  }
  EXPECT_TRUE(Commands().empty());

  // Four and eight characters are the accepted bounds, and the code keeps the case it was typed
  // in.
  for (const char* code : {"ABCD", "a1B2c3D4"}) {
    const std::string path = Ask(++question);
    ASSERT_EQ(Answer(path, code)->status, 200);
    const auto sent = Commands();
    const auto* answer = std::get_if<commands::AnswerCode>(&sent.back());
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->code, code);
  }
}

// Setting the computer's clock back does not lengthen a link.
TEST_F(RemoteAnswersTest, TheLinkRunsOutOnTheSteadyClock) {
  std::string path = Ask(1);
  // Moving raw Unix time back an hour does not delay expiry: Advance moves the time the link is
  // measured on.
  clock_.SetRawUnixMs(kStartMs - 3'600'000);
  clock_.Advance(RemoteAnswers::kLinkLifetime);
  ExpectRefused(client_->Get(path.c_str()));
  EXPECT_FALSE(page_.AwaitsAnswer(1));
}

TEST(RemoteAnswersPage, ListensOnAnIpv6Address) {
  VirtualClock clock(kStartMs);
  RemoteAnswers page(
      clock, [](EngineCommand) {}, [](std::uint64_t) { return std::vector<LogEntry>{}; },
      [](const std::string&) {});
  page.Start(AnswerPageOptions{"::1", 0, ""});
  const std::string link = page.VerificationNeeded(VerificationRequest{1, kPrompt, {"pic", ""}});
  // An IPv6 literal appears in the link in brackets, while the client below takes it bare.
  const std::string base = "http://[::1]:" + std::to_string(page.Port());
  ASSERT_TRUE(link.starts_with(base + "/q/")) << link;
  httplib::Client phone("::1", page.Port());
  auto shown = phone.Get(link.substr(base.size()).c_str());
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->status, 200);
}

TEST(IsLoopbackAddress, OnlyThisComputersAddressesAreLoopback) {
  const std::pair<const char*, bool> cases[] = {
      {"127.0.0.1", true},  {"127.1.2.3", true}, {"::1", true},           {"localhost", true},
      {"0.0.0.0", false},   {"::", false},       {"192.168.1.20", false}, {"10.0.0.5", false},
      {"1.127.0.0", false}, {"fe80::1", false},
  };
  for (const auto& [address, loopback] : cases)
    EXPECT_EQ(IsLoopbackAddress(address), loopback) << address;
}

}  // namespace
}  // namespace vandri
