/*
 * Checks the Notifier with each channel type against loopback fakes: ntfy and webhooks against
 * FakePushService, mail against FakeSmtpServer. Each test adds channels, sends notices and calls
 * WaitIdle before reading what the fakes received. The last two use the fake's /fail and /hang
 * paths to check retries, one log line per failed notice, and that Send does not wait on a slow
 * channel.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <nlohmann/json.hpp>

#include "core/remote/Notifier.h"
#include "core/remote/NtfyChannel.h"
#include "core/remote/SmtpChannel.h"
#include "core/remote/WebhookChannel.h"
#include "remote/FakeServices.h"
#include "remote/FakeSmtpServer.h"
#include "support/Base64.h"

namespace vandri {
namespace {

// 3007 bytes, compared byte for byte after each channel has carried it.
const std::string kPicture = std::string("\xff\xd8\xff\xe0", 4) + std::string(3000, '\x7f') + "end";

// A header's "=?UTF-8?B?...?=" back to its text.
std::string DecodeWord(const std::string& value) {
  // The prefix is 10 characters and the suffix 2, so 12 come off: "=?UTF-8?B?QUJD?=" has 16 and
  // leaves "QUJD" to decode; anything else comes back unchanged.
  if (!value.starts_with("=?UTF-8?B?") || !value.ends_with("?=")) return value;
  return DecodeBase64(value.substr(10, value.size() - 12));
}

Notice AQuestion() {
  VerificationRequest request{7, "[魔卡]获取主人信息需要输入验证码。", {kPicture, "vs=1"}};
  return QuestionNotice("10002", request, "http://127.0.0.1:8123/q/0123abcd");
}

class NotifierTest : public ::testing::Test {
 protected:
  std::vector<std::string> Logged() {
    std::lock_guard lock(mutex_);
    return logged_;
  }

  VirtualClock clock_{1'700'000'000'000};
  std::mutex mutex_;
  std::vector<std::string> logged_;
  FakePushService service_;
  // Declared after service_, so notifier_ is destroyed first and never outlives the fake it sends
  // to; the logger and Logged share logged_ under mutex_.
  Notifier notifier_{clock_, [this](const std::string& text) {
                       std::lock_guard lock(mutex_);
                       logged_.push_back(text);
                     }};
};

TEST_F(NotifierTest, NtfyGetsThePictureAsTheBodyAndTheTextInAHeader) {
  notifier_.AddChannel(std::make_unique<NtfyChannel>(service_.Url("/vandri-topic")));
  notifier_.Send(AQuestion());
  notifier_.Send(SessionLostNotice("10002"));
  notifier_.WaitIdle();

  auto got = service_.ReceivedOn("/vandri-topic");
  ASSERT_EQ(got.size(), 2u);
  const auto header = [](const FakePushService::Received& r, const char* name) {
    auto it = r.headers.find(name);
    return it == r.headers.end() ? std::string("<none>") : it->second;
  };
  EXPECT_EQ(got[0].method, "PUT");
  EXPECT_EQ(got[0].body, kPicture);
  EXPECT_EQ(header(got[0], "Filename"), "captcha.jpg");
  EXPECT_EQ(header(got[0], "Click"), "http://127.0.0.1:8123/q/0123abcd");
  // The expected text holds a backslash and an n, not a line break.
  EXPECT_EQ(DecodeWord(header(got[0], "Message")),
            "[魔卡]获取主人信息需要输入验证码。\\n在手机上回答：http://127.0.0.1:8123/q/0123abcd");
  EXPECT_EQ(DecodeWord(header(got[0], "Title")), "魔卡需要验证码（10002）");

  EXPECT_EQ(got[1].method, "POST");
  EXPECT_EQ(got[1].body, SessionLostNotice("10002").text);
  // The notice without a picture is sent without the header.
  EXPECT_EQ(header(got[1], "Filename"), "<none>");
  EXPECT_TRUE(Logged().empty());
}

TEST_F(NotifierTest, TheWebhookTemplateIsFilledWithEscapedFields) {
  notifier_.AddChannel(std::make_unique<WebhookChannel>(
      service_.Url("/hook"),
      R"({"msgtype":"text","content":{"body":"{title}: {text}"},"url":"{link}","who":"{account}",)"
      R"("kind":"{event}","img":"{picture}","other":"{unknown}"})"));
  Notice notice = AQuestion();
  // Quotes, a backslash and a line break must come out of the template as valid JSON for the parse
  // below to succeed.
  notice.text = "line \"one\"\nline \\two\\";
  notifier_.Send(notice);
  notifier_.WaitIdle();

  auto got = service_.ReceivedOn("/hook");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].method, "POST");
  auto body = nlohmann::json::parse(got[0].body);
  EXPECT_EQ(body["content"]["body"], notice.title + ": " + notice.text);
  EXPECT_EQ(body["url"], notice.link);
  EXPECT_EQ(body["who"], "10002");
  EXPECT_EQ(body["kind"], "question");
  EXPECT_EQ(DecodeBase64(body["img"].get<std::string>()), kPicture);
  // A placeholder the channel does not know is left as written.
  EXPECT_EQ(body["other"], "{unknown}");
}

TEST_F(NotifierTest, MailCarriesTheTextAndThePictureAsAnAttachment) {
  FakeSmtpServer smtp;
  SmtpOptions options;
  options.url = smtp.Url();
  options.user = "me@example.com";
  options.password = "s3cret";
  options.from = "me@example.com";
  options.to = {"phone@example.com", "second@example.com"};
  options.requireTls = false;  // the fake speaks no TLS
  notifier_.AddChannel(std::make_unique<SmtpChannel>(options));
  notifier_.Send(AQuestion());
  notifier_.WaitIdle();
  // What follows << is built only when the assertion fails, so Logged()[0] is read only when a
  // line exists.
  ASSERT_TRUE(Logged().empty()) << Logged()[0];

  auto lines = smtp.Commands();
  const auto has = [&](const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  EXPECT_TRUE(has("MAIL FROM:<me@example.com>"));
  EXPECT_TRUE(has("RCPT TO:<phone@example.com>"));
  EXPECT_TRUE(has("RCPT TO:<second@example.com>"));
  // The fake joins the line sent after "AUTH PLAIN" onto that command, so the exchange is one
  // entry, compared verbatim.
  EXPECT_TRUE(has("AUTH PLAIN " + std::string("AG1lQGV4YW1wbGUuY29tAHMzY3JldA==")));

  auto messages = smtp.Messages();
  ASSERT_EQ(messages.size(), 1u);
  const std::string& mail = messages[0];
  EXPECT_NE(mail.find("Subject: =?UTF-8?B?"), std::string::npos);
  EXPECT_NE(mail.find("To: <phone@example.com>, <second@example.com>"), std::string::npos);
  std::size_t attachment = mail.find("filename=\"captcha.jpg\"");
  ASSERT_NE(attachment, std::string::npos);
  // The part runs from the boundary line before the filename; its headers end at the first blank
  // line after it, and its base64 body runs from there to the next line starting with "--".
  std::size_t partStart = mail.rfind("\r\n--", attachment);
  std::size_t partHeadersEnd = mail.find("\r\n\r\n", attachment);
  ASSERT_NE(partStart, std::string::npos);
  std::string partHeaders = mail.substr(partStart, partHeadersEnd - partStart);
  EXPECT_NE(partHeaders.find("Content-Type: image/jpeg"), std::string::npos) << partHeaders;
  EXPECT_NE(partHeaders.find("Content-Transfer-Encoding: base64"), std::string::npos);
  std::size_t start = partHeadersEnd + 4;
  std::size_t end = mail.find("\r\n--", start);
  EXPECT_EQ(DecodeBase64(mail.substr(start, end - start)), kPicture);
}

TEST_F(NotifierTest, AFailingChannelLogsOneLineAfterItsRetriesAndTheOthersStillSend) {
  notifier_.AddChannel(std::make_unique<NtfyChannel>(service_.Url("/fail")));
  notifier_.AddChannel(std::make_unique<WebhookChannel>(service_.Url("/hook")));
  notifier_.Send(SessionLostNotice("10002"));
  notifier_.WaitIdle();

  // /fail answers 500 every time, so the ntfy channel uses all Notifier::kAttempts tries while the
  // webhook on /hook is still sent once.
  EXPECT_EQ(service_.ReceivedOn("/fail").size(), static_cast<std::size_t>(Notifier::kAttempts));
  EXPECT_EQ(service_.ReceivedOn("/hook").size(), 1u);
  EXPECT_EQ(Logged(), std::vector<std::string>{"[系统]远程提醒（ntfy）发送失败：HTTP 500"});
}

TEST_F(NotifierTest, AChannelThatHangsHoldsUpNeitherTheSenderNorTheOtherChannels) {
  // With 300 ms given to the channel and /hang holding each request up to five seconds, each ntfy
  // send ends in a logged failure.
  notifier_.AddChannel(
      std::make_unique<NtfyChannel>(service_.Url("/hang"), "", std::chrono::milliseconds(300)));
  notifier_.AddChannel(std::make_unique<WebhookChannel>(service_.Url("/hook")));

  auto before = std::chrono::steady_clock::now();
  notifier_.Send(AQuestion());
  notifier_.Send(SessionLostNotice("10002"));
  auto took = std::chrono::steady_clock::now() - before;
  // The hanging service holds each request for seconds; the sender waited for none of them.
  EXPECT_LT(took, std::chrono::milliseconds(100));

  ASSERT_TRUE(service_.WaitFor("/hang"));
  ASSERT_TRUE(service_.WaitFor("/hook"));
  notifier_.WaitIdle();
  EXPECT_EQ(service_.ReceivedOn("/hook").size(), 2u);
  auto logged = Logged();
  // Both notices fail on ntfy while the webhook got both.
  ASSERT_EQ(logged.size(), 2u);  // one line per notice that did not get through
  EXPECT_TRUE(logged[0].starts_with("[系统]远程提醒（ntfy）发送失败：")) << logged[0];
  // Lets the held /hang handlers answer; the fake's destructor would release them too.
  service_.Release();
}

}  // namespace
}  // namespace vandri
