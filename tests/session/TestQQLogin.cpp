/*
 * Runs QQLogin against the simulated service of EngineHarness through its check, captcha and login
 * requests, then reads the server's journal to pin down the exact queries and headers sent. The
 * check answer hands over either a code or a captcha type. In each exchange, Login comes after
 * Check on the same object and takes the code that Check returned. After login, the cookie string
 * holds only the login answer's cookies. Further cases show that a malformed number, or a password
 * GBK cannot encode, is refused before the request that would carry it, and they cover the static
 * field validators in their order.
 */
#include <gtest/gtest.h>

#include "core/session/QQDigest.h"
#include "core/session/QQLogin.h"
#include "support/EngineHarness.h"

namespace vandri::test {
namespace {

class QQLoginExchange : public EngineHarness {
 protected:
  // Returns the first header whose name is exactly equal, case included; "(none)" stands for
  // absence, so a missing header shows plainly in a failed comparison.
  std::string Header(const sim::JournalEntry& e, const std::string& name) const {
    for (const auto& [k, v] : e.headers) {
      if (k == name) return v;
    }
    return "(none)";
  }
};

TEST_F(QQLoginExchange, WithoutCaptchaTheCheckHandsOverTheCode) {
  QQLogin login(Channel(), clock);
  const auto check = login.Check("10001");
  ASSERT_TRUE(check);
  EXPECT_FALSE(check->needsCaptcha);
  // Without a captcha the check's code has four characters, and the check answer's session cookie
  // is already in the cookie string.
  ASSERT_EQ(check->code.size(), 4u);
  EXPECT_NE(login.CookieString().find("ptvfsession="), std::string::npos);

  const auto result = login.Login("10001", "vandri01", check->code);
  EXPECT_TRUE(result.ok) << result.message;
  const std::string cookie = login.CookieString();
  EXPECT_NE(cookie.find("skey=@"), std::string::npos);
  EXPECT_EQ(cookie.find("ptisp"), std::string::npos);        // empty values are left out
  EXPECT_EQ(cookie.find("ptvfsession"), std::string::npos);  // only the login answer's cookies

  // Exactly two requests: the check and the login, with no captcha fetch between them.
  const auto journal = server->Journal();
  ASSERT_EQ(journal.size(), 2u);
  EXPECT_EQ(journal[0].query, "uin=10001&appid=15000101&r=0");
  // The check goes out with no User-Agent header and with a Referer naming the Flash module on the
  // login host.
  EXPECT_EQ(Header(journal[0], "User-Agent"), "(none)");
  EXPECT_EQ(Header(journal[0], "Referer"), server->BaseUrl() + "/happyfarm/module/Main2_v_6.swf");
  // The password field is QQLoginDigest of the password's QQPassDigest combined with the check
  // code; u1 is the success page on the login host, percent-encoded except for the colon before
  // the port.
  EXPECT_EQ(journal[1].query,
            "u=10001&p=" + QQLoginDigest(QQPassDigest("vandri01"), check->code) +
                "&verifycode=" + check->code +
                "&aid=15000101&u1=http%3A%2F%2F127.0.0.1:" + std::to_string(server->Port()) +
                "%2Fqzone%2Fv5%2Floginsucc.html%3Fpara%3Dizone&ptredirect=0&h=1&"
                "from_ui=1&dumy=&fp=loginerroralert");
}

TEST_F(QQLoginExchange, AWrongPasswordShowsTheServicesText) {
  QQLogin login(Channel(), clock);
  const auto check = login.Check("10001");
  const auto result = login.Login("10001", "wrong-password", check->code);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.message, "QQVandri提醒您:您输入的帐号或密码不正确，请重新输入。");
}

TEST_F(QQLoginExchange, WithACaptchaAndARememberedDigest) {
  QQLogin login(Channel(), clock);
  const auto check = login.Check("10002");
  ASSERT_TRUE(check && check->needsCaptcha);
  // A picture is fetched only because the check asked for one; a JPEG begins with byte 0xFF.
  const std::string jpeg = login.FetchCaptcha("10002", check->captchaType);
  EXPECT_EQ(static_cast<unsigned char>(jpeg[0]), 0xFF);
  // The captcha query ends with the fraction of the day elapsed on the virtual clock, written with
  // fifteen decimals.
  const std::string query = server->Journal().back().query;
  // 06:13:20 is 0.259259259259259 of a day.
  EXPECT_EQ(query, "aid=10000101&vc_type=" + check->captchaType + "&uin=10002&0.259259259259259");
  // The password argument is a QQPassDigest computed in advance, as a remembered digest would be,
  // and Login accepts it in place of the password; the code is the one the server drew for the
  // last picture.
  const auto result = login.Login("10002", QQPassDigest("vandri02"), server->LastCaptchaCode());
  EXPECT_TRUE(result.ok) << result.message;
  EXPECT_NE(login.CookieString().find("uin=o010002"), std::string::npos);
}

TEST_F(QQLoginExchange, ANumberThatIsNotOneSendsNothing) {
  // Each number breaks a different rule: letters, fifteen digits, a trailing newline, four digits.
  // Every call fails locally, so the shared server's journal stays empty across all four.
  for (const std::string qq : {"abc12345", "123456789012345", "10001\n", "1234"}) {
    QQLogin login(Channel(), clock);
    EXPECT_FALSE(login.Check(qq)) << qq;
    EXPECT_THROW(login.FetchCaptcha(qq, "x"), TransportError) << qq;
    const auto result = login.Login(qq, "vandri01", "!ABC");
    EXPECT_FALSE(result.ok) << qq;
    EXPECT_EQ(result.message, "QQVandri提醒您:QQ号码格式错误。") << qq;
  }
  EXPECT_TRUE(server->Journal().empty());
}

TEST_F(QQLoginExchange, APasswordIsDigestedInItsGbkBytes) {
  // The simulated account is given the GBK bytes of each password, so a successful login shows
  // that the digest was taken over the GBK bytes, not over the UTF-8 ones.
  const std::pair<const char*, const char*> passwords[] = {
      {"魔卡密码1",
       "\xC4\xA7\xBF\xA8\xC3\xDC\xC2\xEB"
       "1"},
      // 32 bytes of UTF-8, 22 of GBK, and no hex digits: a password, not a remembered digest.
      {"魔卡魔卡魔卡魔卡魔卡ab",
       "\xC4\xA7\xBF\xA8\xC4\xA7\xBF\xA8\xC4\xA7\xBF\xA8\xC4\xA7\xBF\xA8\xC4\xA7\xBF\xA8"
       "ab"},
  };
  for (const auto& [password, gbk] : passwords) {
    // The comma operator makes the lambda assign the password and then return 0.
    server->WithWorld(
        [gbk = gbk](sim::World& w) { return w.FindAccount("10001")->password = gbk, 0; });
    QQLogin login(Channel(), clock);
    const auto check = login.Check("10001");
    ASSERT_TRUE(check);
    const auto result = login.Login("10001", password, check->code);
    EXPECT_TRUE(result.ok) << password << " " << result.message;
  }
}

TEST_F(QQLoginExchange, APasswordThatGbkCannotHoldIsRefusedUnsent) {
  QQLogin login(Channel(), clock);
  const auto check = login.Check("10001");
  ASSERT_TRUE(check);
  // The last character is a four-byte UTF-8 sequence that GBK cannot hold, so the login is refused
  // and the last journal entry is still the check.
  const auto result = login.Login("10001", "vandri\xF0\x9F\x98\x80", check->code);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.message, "QQVandri提醒您:QQ密码格式错误。");
  EXPECT_EQ(server->Journal().back().path, "/check");
}

TEST(LoginFields, AreCheckedInTheDialogsOrder) {
  // IsValidNumber accepts only a whole field of five to eleven ASCII digits, with nothing before
  // or after them.
  const std::pair<const char*, bool> numbers[] = {
      {"12345", true},
      {"12345678901", true},
      {"ab12345/..", false},
      {"abc12345", false},
      {"123456789012", false},
      {"123456789012345", false},
      {"1234x5678", false},
      {"1234", false},
      {"10001\n", false},
      {" 10001", false},
      {"", false},
  };
  for (const auto& [field, valid] : numbers)
    EXPECT_EQ(QQLogin::IsValidNumber(field), valid) << field;
  // ValidateFields checks the number, then the password, then the code, and reports only the first
  // failure. The password is measured in GBK bytes, so 'abcd密' passes at six and 'abc密' fails at
  // five. A three-character code fails where '!ABC' passes, and nullopt means all three fields
  // pass.
  const std::tuple<const char*, const char*, const char*, std::optional<std::string>> cases[] = {
      {"1234", "secret1", "ABCD", "QQVandri提醒您:QQ号码格式错误。"},
      {"qq:10001", "secret1", "ABCD", "QQVandri提醒您:QQ号码格式错误。"},
      {"10001", "12345", "ABCD", "QQVandri提醒您:QQ密码格式错误。"},
      {"10001", "abc密", "ABCD", "QQVandri提醒您:QQ密码格式错误。"},  // 5 GBK bytes, 6 of UTF-8
      {"10001", "vandri\xF0\x9F\x98\x80", "ABCD", "QQVandri提醒您:QQ密码格式错误。"},  // no GBK
      {"10001", "vandri\xFF", "ABCD", "QQVandri提醒您:QQ密码格式错误。"},              // not UTF-8
      {"10001", "abcd密", "ABC", "QQVandri提醒您:随机码错误。"},
      {"10001", "123456", "ABC", "QQVandri提醒您:随机码错误。"},
      {"10001", "123456", "!ABC", std::nullopt},
  };
  for (const auto& [qq, password, code, message] : cases) {
    EXPECT_EQ(QQLogin::ValidateFields(qq, password, code), message)
        << qq << " " << password << " " << code;
  }
}

}  // namespace
}  // namespace vandri::test
