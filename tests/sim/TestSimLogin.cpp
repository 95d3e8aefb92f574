// clang-format off
#include <cstdio>  // jpeglib.h needs the stdio types first
#include <jpeglib.h>
// clang-format on

#include "core/session/QQDigest.h"
#include "support/SimFixture.h"

namespace vandri::test {
namespace {

class SimLogin : public SimFixture {};

// The second quoted field of "ptui_checkVC('a','b',...)".
std::string SecondField(const std::string& body) {
  // Finds the first "','" separator and takes the text up to the next quote. With
  // "ptui_checkVC('0','!ABC','x')", start points at '!' and the result is "!ABC".
  const std::size_t start = body.find("','") + 3;
  return body.substr(start, body.find('\'', start) - start);
}

std::string LoginUrl(const std::string& qq, const std::string& password, const std::string& code) {
  // p is the password hashed with QQPassDigest and then combined with the verify code by
  // QQLoginDigest. A wrong password, or a code other than the one sent as verifycode, gives a
  // different p.
  return "/login?u=" + qq + "&p=" + QQLoginDigest(QQPassDigest(password), code) +
         "&verifycode=" + code +
         "&aid=15000101&u1=http%3A%2F%2Fimgcache.qq.com%2Fqzone%2Fv5%2Floginsucc.html%3Fpara%3D"
         "izone&ptredirect=0&h=1&from_ui=1&dumy=&fp=loginerroralert";
}

std::string CookieString(const HttpReply& reply) {
  std::string text;
  for (const auto& [name, value] : reply.cookies) {
    // Cookies with empty values are left out. The rest are joined as name=value pairs separated by
    // "; ".
    if (value.empty()) continue;
    text += (text.empty() ? "" : "; ") + name + "=" + value;
  }
  return text;
}

bool DecodesAsJpeg(const std::string& bytes, int& width, int& height) {
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_decompress(&cinfo);
  // jpeg_mem_src reads straight from the string's bytes, which stay alive until
  // jpeg_destroy_decompress.
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  // Four bytes or fewer fail without jpeg_read_header being called, because && short-circuits.
  const bool ok = bytes.size() > 4 && jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK;
  // Width and height are copied even when the header failed. Callers use them only when the result
  // is true.
  width = static_cast<int>(cinfo.image_width);
  height = static_cast<int>(cinfo.image_height);
  jpeg_destroy_decompress(&cinfo);
  return ok;
}

TEST_F(SimLogin, LoginWithoutCaptchaOpensAGameSession) {
  const HttpReply check = Fetch(Url("/check?uin=10001&appid=15000101&r=0"), "");
  // A first field of '0' means no captcha is needed. The second field then starts with '!' and is
  // the four-character code the login must use.
  ASSERT_EQ(check.body.rfind("ptui_checkVC('0','!", 0), 0u) << check.body;
  const std::string code = SecondField(check.body);
  EXPECT_EQ(code.size(), 4u);

  // The check's cookies go with the login.
  const HttpReply wrong = Fetch(Url(LoginUrl("10001", "not-it", code)), CookieString(check));
  // Result 3 is returned for the wrong password, and no skey cookie is set.
  EXPECT_EQ(wrong.body.rfind("ptuiCB('3','0','','0','", 0), 0u) << wrong.body;
  EXPECT_EQ(wrong.Cookie("skey"), "(none)");

  // A failed attempt uses the code up, as the real service does: check again.
  const HttpReply again = Fetch(Url("/check?uin=10001&appid=15000101&r=0"), "");
  // A fresh check gives a fresh code for the login with the right password.
  const HttpReply login =
      Fetch(Url(LoginUrl("10001", "vandri01", SecondField(again.body))), CookieString(again));
  EXPECT_EQ(login.body.rfind("ptuiCB('0','0','", 0), 0u) << login.body;
  EXPECT_NE(login.Cookie("skey"), "(none)");
  // ptisp is set with an empty value, so Cookie returns "" rather than "(none)". CookieString then
  // drops it.
  EXPECT_EQ(login.Cookie("ptisp"), "");  // a cookie with an empty value

  pugi::xml_document page;
  // The login's cookies open a game session, so the main page answers 0. The same request with no
  // cookie answers -1001.
  page.load_string(Fetch(Url("/cgi-bin/card_user_mainpage"), CookieString(login), "code=&uin=10001")
                       .body.c_str());
  EXPECT_EQ(page.document_element().attribute("code").as_int(), 0);
  page.load_string(Fetch(Url("/cgi-bin/card_user_mainpage"), "", "code=&uin=10001").body.c_str());
  EXPECT_EQ(page.document_element().attribute("code").as_int(), -1001);
}

// More demo accounts sign in with their own passwords, and none but those that exist does.
TEST_F(SimLogin, MoreDemoAccountsSignInWithTheirPasswords) {
  // A new server with 12 demo accounts replaces the fixture's server, reading the same hand-moved
  // clock.
  sim::SimOptions options;
  options.accounts = 12;
  options.clockMs = [this] { return nowMs.load(); };
  server = std::make_unique<sim::SimServer>(options);
  server->Start();
  const std::pair<std::string, std::string> cases[] = {
      {"10001", "vandri01"}, {"10003", "vandri03"}, {"10012", "vandri12"}};
  for (const auto& [qq, password] : cases) {
    SCOPED_TRACE(qq);
    const HttpReply check = Fetch(Url("/check?uin=" + qq + "&appid=15000101&r=0"), "");
    ASSERT_EQ(check.body.rfind("ptui_checkVC('0','!", 0), 0u) << check.body;
    const HttpReply login =
        Fetch(Url(LoginUrl(qq, password, SecondField(check.body))), CookieString(check));
    EXPECT_EQ(login.body.rfind("ptuiCB('0','0','", 0), 0u) << login.body;
  }
  // Account 10013 lies beyond the twelve, so its login answer must not start with result 0.
  const HttpReply check = Fetch(Url("/check?uin=10013&appid=15000101&r=0"), "");
  const HttpReply login =
      Fetch(Url(LoginUrl("10013", "vandri13", SecondField(check.body))), CookieString(check));
  EXPECT_EQ(login.body.rfind("ptuiCB('0',", 0), std::string::npos) << login.body;
}

TEST_F(SimLogin, LoginWithCaptchaShowsTheCodeInAJpeg) {
  const HttpReply check = Fetch(Url("/check?uin=10002&appid=15000101&r=0"), "");
  // A first field of '1' means a captcha is needed. The second field is then passed to getimage as
  // vc_type.
  ASSERT_EQ(check.body.rfind("ptui_checkVC('1','", 0), 0u) << check.body;
  const HttpReply image = Fetch(Url("/getimage?aid=10000101&vc_type=" + SecondField(check.body) +
                                    "&uin=10002&0.512345678901234"),
                                CookieString(check));
  int width = 0, height = 0;
  ASSERT_TRUE(DecodesAsJpeg(image.body, width, height));
  // The captcha picture is 120 pixels wide and 60 high.
  EXPECT_EQ(width, 120);
  EXPECT_EQ(height, 60);
  const std::string code = server->LastCaptchaCode();
  ASSERT_EQ(code.size(), 4u);
  // The cookies of both the check and the image go with the login, joined by "; ".
  const std::string cookies = CookieString(check) + "; " + CookieString(image);

  const HttpReply badCode = Fetch(Url(LoginUrl("10002", "vandri02", "ZZZZ")), cookies);
  // Result 4 is returned for a wrong verify code even though the password is right.
  EXPECT_EQ(badCode.body.rfind("ptuiCB('4'", 0), 0u) << badCode.body;
}

TEST_F(SimLogin, LoginWithTheTypedCaptchaCode) {
  const HttpReply check = Fetch(Url("/check?uin=10002&appid=15000101&r=0"), "");
  const HttpReply image =
      Fetch(Url("/getimage?aid=10000101&vc_type=" + SecondField(check.body) + "&uin=10002&0.5"),
            CookieString(check));
  // Typed in lower case: the service compares codes without regard to case.
  std::string code = server->LastCaptchaCode();
  // Each char is cast through unsigned char, so tolower gets a valid argument for any byte.
  for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const HttpReply login = Fetch(Url(LoginUrl("10002", "vandri02", code)),
                                CookieString(check) + "; " + CookieString(image));
  EXPECT_EQ(login.body.rfind("ptuiCB('0'", 0), 0u) << login.body;
  EXPECT_EQ(login.Cookie("uin"), "o010002");
}

}  // namespace
}  // namespace vandri::test
