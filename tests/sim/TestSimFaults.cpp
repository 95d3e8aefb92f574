/*
 * Drives the practice server's fault injection through SimFixture. AddFault registers a fault for
 * a path, and the fault replaces that path's answer for as many requests as asked. After that, the
 * normal game answer with code 0 comes back. The tests also cover captcha verification, which
 * holds requests until the right code arrives with its cookie, as well as lost sessions,
 * compression modes, the /__sim admin paths and the maker's downloadable files.
 */
#include <nlohmann/json.hpp>

#include "support/SimFixture.h"

namespace vandri::test {
namespace {

class SimFaults : public SimFixture {};

using sim::Fault;
using sim::FaultKind;

constexpr const char* kMainPage = "/cgi-bin/card_user_mainpage";
constexpr const char* kBody = "code=&uin=10001";

TEST_F(SimFaults, FaultsReplaceTheAnswerAsManyTimesAsAsked) {
  // The last field asks for two replacements. Both requests get a 502 HTML page, and the third
  // request gets the real answer with code 0.
  server->AddFault(kMainPage, Fault{FaultKind::kHtmlPage, 0, "", 0, 2});
  for (int i = 0; i < 2; ++i) {
    const HttpReply reply = Fetch(Url(kMainPage), cookie, kBody);
    EXPECT_EQ(reply.status, 502);
    // rfind with position 0 tests only for a prefix: the body must start with the doctype.
    EXPECT_EQ(reply.body.rfind("<!DOCTYPE html>", 0), 0u);
  }
  EXPECT_EQ(GameCode("card_user_mainpage", kBody), 0);

  server->AddFault(kMainPage, Fault{FaultKind::kNotXml});
  pugi::xml_document doc;
  EXPECT_FALSE(doc.load_string(Fetch(Url(kMainPage), cookie, kBody).body.c_str()));

  // The message given in the fault comes back in the root's message attribute, written as numeric
  // character entities rather than raw UTF-8.
  server->AddFault(kMainPage, Fault{FaultKind::kCode, -3001, "系统繁忙"});
  const pugi::xml_node root = Game("card_user_mainpage", kBody);
  EXPECT_EQ(root.attribute("code").as_int(), -3001);
  EXPECT_STREQ(root.attribute("message").value(), "&#31995;&#32479;&#32321;&#24537;");
}

TEST_F(SimFaults, AWebPageFaultIsWellFormedXmlWithStatus200) {
  // Unlike the HTML page fault, this one answers status 200 with a body that parses as XML. Only
  // the root name, html, shows it is not a game answer.
  server->AddFault(kMainPage, Fault{FaultKind::kWebPage});
  const HttpReply reply = Fetch(Url(kMainPage), cookie, kBody);
  EXPECT_EQ(reply.status, 200);
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(reply.body.c_str()));
  EXPECT_STREQ(doc.document_element().name(), "html");
}

TEST_F(SimFaults, BrokenTransfersFailInTheClient) {
  server->AddFault(kMainPage, Fault{FaultKind::kTruncatedGzip});
  const HttpReply cut = Fetch(Url(kMainPage), cookie, kBody);
  // libcurl hands over what it could inflate; either way no whole answer arrives.
  pugi::xml_document doc;
  // The server still declares gzip although the stream is cut short.
  EXPECT_EQ(cut.contentEncoding, "gzip");
  EXPECT_TRUE(cut.result != CURLE_OK || !doc.load_string(cut.body.c_str())) << cut.body;
  server->AddFault(kMainPage, Fault{FaultKind::kDrop});
  // The connection closes without an answer, so libcurl reports an error.
  EXPECT_NE(Fetch(Url(kMainPage), cookie, kBody).result, CURLE_OK);
  // Past the client's time-out (kept short here: the client's limit is the client's business).
  server->AddFault(kMainPage, Fault{FaultKind::kDelay, 0, "", 300});
  // The last Fetch argument is the client's time-out. At 100 it is below the 300 given in the
  // fault, so the call must end in CURLE_OPERATION_TIMEDOUT. The next request then gets code 0.
  EXPECT_EQ(Fetch(Url(kMainPage), cookie, kBody, 100).result, CURLE_OPERATION_TIMEDOUT);
  EXPECT_EQ(GameCode("card_user_mainpage", kBody), 0);
}

TEST_F(SimFaults, AVerificationRequestHoldsUntilTheRightCodeComes) {
  server->AddFault(kMainPage, Fault{FaultKind::kCode, -1103, "请输入验证码"});
  // Once the -1103 fault fires, the request for a code persists: another script, card_user_list,
  // also answers -1103 until a right code is posted.
  EXPECT_EQ(GameCode("card_user_mainpage", kBody), -1103);
  EXPECT_EQ(GameCode("card_user_list", "type=1&uin=10001"), -1103);

  // The prompt fetches a captcha with the session cookie; its cookie ties the code to it.
  const HttpReply image = Fetch(Url("/getimage?aid=10000101&0"), cookie);
  // Cookie gives "(none)" when the reply set no such cookie.
  ASSERT_NE(image.Cookie("verifysession"), "(none)");
  // This is the code drawn into the image just served. It is read from the server because the test
  // cannot read the picture.
  const std::string code = server->LastCaptchaCode();
  const std::string withCaptcha = cookie + "; verifysession=" + image.Cookie("verifysession");
  const std::string withoutCookie = cookie;
  // The right code sent without the verifysession cookie is still answered -1103, so the code
  // counts only together with the cookie of the image that showed it.
  cookie = withoutCookie;
  EXPECT_EQ(GameCode("card_user_mainpage", "code=" + code + "&uin=10001"), -1103);
  cookie = withCaptcha;
  // A wrong code sent with the cookie is refused too. It does not end the pending request, since
  // the right code sent just after it gives 0.
  EXPECT_EQ(GameCode("card_user_mainpage", "code=WRNG&uin=10001"), -1103);
  EXPECT_EQ(GameCode("card_user_mainpage", "code=" + code + "&uin=10001"), 0);
  cookie = withoutCookie;
  // After a right answer, the plain body with an empty code and no verifysession cookie is served
  // normally again.
  EXPECT_EQ(GameCode("card_user_mainpage", kBody), 0);
}

TEST_F(SimFaults, VerificationPolicyAsksAtEveryNthRequest) {
  // Policy {3} asks for a code at every third game request, so the first two answer 0.
  server->SetVerifyPolicy({3});
  EXPECT_EQ(GameCode("card_user_mainpage", kBody), 0);
  EXPECT_EQ(GameCode("card_user_mainpage", kBody), 0);
  EXPECT_EQ(GameCode("card_user_mainpage", kBody), -1103);
  // The market answers JSON even when it asks for a code.
  const HttpReply market =
      Fetch(Url("/cgi-bin/card_market_npc_exchange_read?type=0&step=1&timestamp=1"), cookie);
  // The market script answers JSON, so its -1103 is read from the code key instead of an XML
  // attribute.
  EXPECT_EQ(nlohmann::json::parse(market.body)["code"], -1103);
}

TEST_F(SimFaults, LostSessionsAnswerMinus1001) {
  // With all sessions ended, the fixture's cookie names no session, giving -1001.
  server->EndAllSessions();
  EXPECT_EQ(GameCode("card_user_mainpage", kBody), -1001);
  server->AddFault(kMainPage, Fault{FaultKind::kCode, -1001, "登录超时"});
  // A new session is opened for the same account, yet the queued -1001 fault still answers once.
  // The request after it succeeds.
  cookie = server->OpenSession("10001");
  EXPECT_EQ(GameCode("card_user_mainpage", kBody), -1001);
  EXPECT_EQ(GameCode("card_user_mainpage", kBody), 0);
}

TEST_F(SimFaults, AnswersComeInTheChosenEncoding) {
  // Both zlib-wrapped and raw deflate are labelled deflate. kNone sends no Content-Encoding, so
  // the header reads empty.
  const std::pair<sim::Compression, const char*> cases[] = {
      {sim::Compression::kGzip, "gzip"},
      {sim::Compression::kDeflate, "deflate"},
      {sim::Compression::kRawDeflate, "deflate"},
      {sim::Compression::kNone, ""}};
  // This body is fetched before any SetCompression call and serves as the reference that each
  // mode's decoded body must equal.
  const std::string plain = Fetch(Url("/card/mk/props.xml"), "").body;
  for (const auto& [mode, header] : cases) {
    server->SetCompression(mode);
    const HttpReply reply = Fetch(Url("/card/mk/props.xml"), "");
    EXPECT_EQ(reply.result, CURLE_OK) << header;
    EXPECT_EQ(reply.contentEncoding, header);
    EXPECT_EQ(reply.body, plain);
  }
  // props.xml writes a fractional exp as 1.5 and a whole one as 2, with no trailing .0.
  EXPECT_NE(plain.find("exp=\"1.5\""), std::string::npos);
  EXPECT_NE(plain.find("exp=\"2\""), std::string::npos);
}

TEST_F(SimFaults, AdminPathsDriveTheServerFromOutside) {
  // This game POST is the journal's only entry, with path and body as sent. The fetch of
  // /__sim/journal itself is not recorded: after the image fetch the journal holds two entries,
  // not three.
  Fetch(Url(kMainPage), cookie, kBody);
  const auto journal = nlohmann::json::parse(Fetch(Url("/__sim/journal"), "").body);
  ASSERT_EQ(journal.size(), 1u);
  EXPECT_EQ(journal[0]["path"], kMainPage);
  EXPECT_EQ(journal[0]["body"], kBody);
  ASSERT_EQ(server->Journal().size(), 1u);
  // A Fetch given a body is journalled as a POST.
  EXPECT_EQ(server->Journal()[0].method, "POST");
  // A picture's bytes in the journal still give JSON an outside test can read.
  Fetch(Url("/getimage?aid=10000101&vc_type=x&uin=10002&0.5"), "");
  EXPECT_EQ(nlohmann::json::parse(Fetch(Url("/__sim/journal"), "").body).size(), 2u);

  // Faults can be added over HTTP. The query names the path, kind, code and times; here it is one
  // -1001 answer for card_user_list.
  Fetch(Url("/__sim/fault?path=/cgi-bin/card_user_list&kind=code&code=-1001&times=1"), "", "x=1");
  EXPECT_EQ(GameCode("card_user_list", "type=1&uin=10001"), -1001);
  const auto account = nlohmann::json::parse(Fetch(Url("/__sim/account?qq=10001"), "").body);
  // The account view exposes the exchange box, which holds ten slots.
  EXPECT_EQ(account["changebox"].size(), 10u);
  // Unknown admin paths answer 404.
  EXPECT_EQ(Fetch(Url("/__sim/nothing"), "").status, 404);
}

TEST_F(SimFaults, MakerFiles) {
  // card.xml carries FileVer from the manifest version. SetManifestVersion changes it for the next
  // request.
  const std::string manifest = Fetch(Url("/vd/card.xml"), "").body;
  EXPECT_NE(manifest.find("<FileVer>1.0.0</FileVer>"), std::string::npos);
  server->SetManifestVersion("1.0.1");
  EXPECT_NE(Fetch(Url("/vd/card.xml"), "").body.find("<FileVer>1.0.1</FileVer>"),
            std::string::npos);
  EXPECT_NE(Fetch(Url("/vd/farm.xml"), "").body.find("<FileStatus>"), std::string::npos);
  // The archive and both card.html locations only need to answer 200 here.
  EXPECT_EQ(Fetch(Url("/vd/QQVandri_1.0.0.zip"), "").status, 200);
  EXPECT_EQ(Fetch(Url("/vd/card.html"), "").status, 200);
  EXPECT_EQ(Fetch(Url("/card.html"), "").status, 200);
}

}  // namespace
}  // namespace vandri::test
