#include <gtest/gtest.h>

#include "core/session/QQDigest.h"
#include "core/session/SignInFlow.h"
#include "support/EngineHarness.h"

namespace vandri::test {
namespace {

class SignInExchange : public EngineHarness {
 protected:
  SignInFlow Flow() { return SignInFlow(folder.path(), Channel(), clock); }
};

// The code of another picture is the one the login takes: the user asked for it because the
// first could not be read.
TEST_F(SignInExchange, ACaptchaIsAskedOnlyWhenTheCheckWantsOneAndTheLastPictureCounts) {
  int asked = 0;
  const auto answer = [&](const std::string& jpeg,
                          const AnotherCaptcha& another) -> std::optional<std::string> {
    ++asked;
    EXPECT_EQ(static_cast<unsigned char>(jpeg.at(0)), 0xFF);
    const std::string first = server->LastCaptchaCode();
    EXPECT_EQ(static_cast<unsigned char>(another().at(0)), 0xFF);
    EXPECT_NE(server->LastCaptchaCode(), first);
    return server->LastCaptchaCode();
  };
  const SignedIn first = Flow().Exchange("10001", "vandri01", answer);
  EXPECT_EQ(asked, 0);
  EXPECT_NE(first.cookie.find("skey=@"), std::string::npos);
  EXPECT_EQ(first.passwordField, QQPassDigest("vandri01"));
  const SignedIn second = Flow().Exchange("10002", "vandri02", answer);
  EXPECT_EQ(asked, 1);
  EXPECT_NE(second.cookie.find("uin=o010002"), std::string::npos);
}

TEST_F(SignInExchange, RefusalsCarryTheTextToShow) {
  const std::tuple<const char*, const char*, CaptchaQuestion, std::string> cases[] = {
      {"10001", "wrong-password", nullptr, "QQVandri提醒您:您输入的帐号或密码不正确，请重新输入。"},
      {"12", "vandri01", nullptr, "QQVandri提醒您:QQ号码格式错误。"},
      // A captcha the user gave up on leaves the code empty: the field check says so.
      {"10002", "vandri02",
       [](const std::string&, const AnotherCaptcha&) { return std::optional<std::string>(); },
       "QQVandri提醒您:随机码错误。"},
  };
  for (const auto& [qq, password, ask, message] : cases) {
    try {
      Flow().Exchange(qq, password, ask);
      ADD_FAILURE() << qq << " signed in";
    } catch (const SignInError& e) {
      EXPECT_EQ(e.what(), message) << qq;
    }
  }
}

// The terminal says which address did not answer and which key of hosts.json sets it, and
// never the query, which carries the password's digest.
TEST_F(SignInExchange, AServiceThatDoesNotAnswerIsNamedByTheAddressAndItsKey) {
  const std::string base = server->BaseUrl();
  const std::tuple<std::string, const char*, std::string> cases[] = {
      {"http://127.0.0.1:1", nullptr, "http://127.0.0.1:1/check"},
      {base, "/login", base + "/login"},
  };
  for (const auto& [loginHost, dropped, named] : cases) {
    SCOPED_TRACE(named);
    if (dropped != nullptr) server->AddFault(dropped, sim::Fault{sim::FaultKind::kDrop});
    ChannelOptions channel = Channel();
    channel.hosts.loginHost = loginHost;
    try {
      SignInFlow(folder.path(), channel, clock).Exchange("10001", "vandri01", nullptr);
      ADD_FAILURE() << "signed in";
    } catch (const SignInError& e) {
      const std::string message = e.what();
      EXPECT_TRUE(message.starts_with("the login service did not answer: " + named +
                                      " (hosts.json \"loginHost\"): HTTP transfer failed: "))
          << message;
      EXPECT_EQ(message.find('?'), std::string::npos) << message;
    }
  }
}

TEST_F(SignInExchange, ARememberedDigestSignsInAgain) {
  const SignInFlow flow = Flow();
  EXPECT_FALSE(flow.RememberedField("10001", nullptr));
  const SignedIn signedIn = flow.Exchange("10001", "vandri01", nullptr);
  flow.Remember("10001", "vandri01", true);
  const auto field = flow.RememberedField("10001", nullptr);
  ASSERT_TRUE(field);
  EXPECT_EQ(*field, signedIn.passwordField);
  EXPECT_TRUE(flow.RemembersPassword("10001"));
  EXPECT_NO_THROW(flow.Exchange("10001", *field, nullptr));
  // Without the password the account is still listed, its digest gone.
  flow.Remember("10001", *field, false);
  EXPECT_FALSE(flow.RememberedField("10001", nullptr));
  EXPECT_FALSE(flow.RemembersPassword("10001"));
}

}  // namespace
}  // namespace vandri::test
