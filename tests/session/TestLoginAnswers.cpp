/*
 * Checks that the readers of the login service's two call-shaped answers pull out the right
 * fields, give nothing when a field is missing or a match would have to cross a line, and return
 * at once on megabyte inputs of repeated openings. A second group runs QQLogin against the
 * simulated server and reads its journal. It shows that a malformed number stops every request
 * before one is sent, and that the captcha type and the code are form-encoded in the query.
 */
#include <gtest/gtest.h>

#include "core/session/LoginAnswers.h"
#include "core/session/QQLogin.h"
#include "support/SimFixture.h"

namespace vandri {
namespace {

// Each case pairs a raw answer with what ReadCheckAnswer should give: a first field of '0' gives
// the code from the second field with no captcha, while '1' moves the second field into
// captchaType and leaves the code empty.
TEST(LoginAnswers, TheCheckAnswerGivesTheCodeOrTheCaptchaType) {
  const struct {
    const char* answer;
    std::optional<CheckAnswer> read;
  } cases[] = {
      {"ptui_checkVC('0','!C77','\\x00\\x00');", CheckAnswer{false, "!C77", ""}},
      {"ptui_checkVC('1','27b9a0e9','\\x00');", CheckAnswer{true, "", "27b9a0e9"}},
      {"'0',\n'x'", std::nullopt},  // the fields of one match share a line
      {"ptui_checkVC('0');", std::nullopt},
  };
  for (const auto& [answer, read] : cases) {
    const auto got = ReadCheckAnswer(answer);
    // Presence is asserted before the fields are compared, so a reader that wrongly returns
    // nothing ends the test instead of dereferencing an empty optional.
    ASSERT_EQ(got.has_value(), read.has_value()) << answer;
    if (!got) continue;
    EXPECT_EQ(got->needsCaptcha, read->needsCaptcha) << answer;
    EXPECT_EQ(got->code, read->code) << answer;
    EXPECT_EQ(got->captchaType, read->captchaType) << answer;
  }
}

// The first field decides ok, with '0' read as success and '4' as a refusal; the message is the
// fifth quoted field, and an answer with only four fields gives nothing.
TEST(LoginAnswers, TheLoginAnswerGivesTheOutcomeAndTheFifthField) {
  const auto ok = ReadLoginAnswer("ptuiCB('0','0','http://x/','0','登录成功！');");
  ASSERT_TRUE(ok);
  EXPECT_TRUE(ok->ok);
  EXPECT_EQ(ok->message, "登录成功！");
  const auto refused =
      ReadLoginAnswer("ptuiCB('4','0','','0','您输入的验证码不正确，请重新输入。');");
  ASSERT_TRUE(refused);
  EXPECT_FALSE(refused->ok);
  EXPECT_EQ(refused->message, "您输入的验证码不正确，请重新输入。");
  EXPECT_FALSE(ReadLoginAnswer("ptuiCB('0','0','','0');"));
}

// Answers built to make a backtracking pattern take minutes: a megabyte of openings.
TEST(LoginAnswers, HostileAnswersAreReadAtOnce) {
  constexpr std::size_t kSize = 1024 * 1024;
  EXPECT_FALSE(ReadCheckAnswer(std::string(kSize, '\'')));
  std::string calls;
  // Each opening is eight characters, so the loop stops at exactly kSize, 131072 openings; with no
  // closing quote anywhere, neither reader has a match.
  calls.reserve(kSize + 1);
  while (calls.size() < kSize) calls += "ptuiCB('";
  EXPECT_FALSE(ReadLoginAnswer(calls + ";"));
}

class LoginUrls : public test::SimFixture {};

TEST_F(LoginUrls, EveryValueInALoginUrlIsFormEncoded) {
  ChannelOptions options;
  // Both the login and the captcha host point at the simulated server, so any request made at all
  // lands in its journal.
  options.hosts.loginHost = options.hosts.captchaHost = server->BaseUrl();
  const VirtualClock clock(kStart * 1000);
  QQLogin login(options, clock);
  // A number that is not one never reaches a URL at all.
  EXPECT_FALSE(login.Check("10001&u=20002"));
  EXPECT_THROW(login.FetchCaptcha("10001&u=20002", "a"), TransportError);
  EXPECT_FALSE(login.Login("10001&u=20002", "secret9", "ABCD").ok);
  EXPECT_TRUE(server->Journal().empty());
  // Each valid call adds one journal entry, in call order, which the indices below rely on.
  login.Check("10001");
  login.FetchCaptcha("10001", "a b&c");
  login.Login("10001", "secret9", "ab&c");
  const auto journal = server->Journal();
  ASSERT_EQ(journal.size(), 3u);
  // rfind from position 0 is a prefix test, as only the start of the captcha and login queries is
  // fixed; the type 'a b&c' becomes a+b%26c, and the code 'ab&c' goes out upper-cased and escaped
  // as AB%26C.
  EXPECT_EQ(journal[0].query, "uin=10001&appid=15000101&r=0");
  EXPECT_EQ(journal[1].query.rfind("aid=10000101&vc_type=a+b%26c&uin=10001&", 0), 0u)
      << journal[1].query;
  EXPECT_EQ(journal[2].query.rfind("u=10001&p=", 0), 0u) << journal[2].query;
  EXPECT_NE(journal[2].query.find("&verifycode=AB%26C&aid="), std::string::npos)
      << journal[2].query;
}

TEST_F(LoginUrls, ACheckAnsweredWithFortyThousandQuotesIsNotUnderstood) {
  // Forty thousand quotes as the body of a /check answer must be read as no answer rather than
  // stall the reader; the fault is spent after one response.
  server->AddFault("/check", sim::Fault{sim::FaultKind::kBody, 0, std::string(40000, '\'')});
  ChannelOptions options;
  options.hosts.loginHost = server->BaseUrl();
  const VirtualClock clock(kStart * 1000);
  QQLogin login(options, clock);
  EXPECT_FALSE(login.Check("10001"));
  EXPECT_TRUE(login.Check("10001"));  // the next answer is the service's own
}

}  // namespace
}  // namespace vandri
