#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <regex>

#include "core/remote/Notifier.h"
#include "core/remote/NtfyChannel.h"
#include "core/remote/RemoteAnswers.h"
#include "core/remote/RemoteHost.h"
#include "core/remote/SmtpChannel.h"
#include "remote/FakeServices.h"
#include "remote/FakeSmtpServer.h"
#include "support/EngineHarness.h"

namespace vandri::test {
namespace {

using Reply = RecordingHost::Reply;

// The game asks for a code on every request; nobody is at the desk, the phone answers.
class RemoteAnswering : public EngineHarness {
 protected:
  RemoteAnswering() {
    SmtpOptions mail;
    mail.url = smtp.Url();
    mail.from = "pc@example.com";
    mail.to = {"phone@example.com"};
    mail.requireTls = false;  // the fake speaks no TLS
    notifier.AddChannel(std::make_unique<NtfyChannel>(push.Url("/topic")));
    notifier.AddChannel(std::make_unique<SmtpChannel>(mail));
    page.Start(AnswerPageOptions{});
  }
  ~RemoteAnswering() override {
    if (engine) engine->Quit();
  }

  void StartEngine(EngineHost& via) {
    engine =
        std::make_unique<Engine>(EngineContext{via, clock, settings, Channel()}, "10001", cookie);
    host.Attach(*engine);
    engine->Launch();
    engine->Post(commands::Start{});
  }
  void StartEngine() { StartEngine(remote); }

  // The path of the form's action, read off the page as a browser would.
  static std::string FormAction(const std::string& html) {
    std::smatch match;
    if (!std::regex_search(html, match,
                           std::regex("<form method=\"post\" action=\"([^\"]+/answer)\"")))
      return {};
    return match[1];
  }

  FakePushService push;
  FakeSmtpServer smtp;
  std::mutex mutex;
  std::vector<std::string> notifierLog;
  Notifier notifier{clock, [this](const std::string& text) {
                      std::lock_guard lock(mutex);
                      notifierLog.push_back(text);
                    }};
  RemoteAnswers page{clock, [this](EngineCommand command) { engine->Post(std::move(command)); },
                     [this](std::uint64_t id) { return engine->LogAfter(id); },
                     [](const std::string&) {}};
  RemoteHost remote{host, "10001", &page, &notifier};
  std::unique_ptr<Engine> engine;
};

TEST_F(RemoteAnswering, TheCodeTypedIntoThePageAnswersTheEnginesQuestion) {
  server->SetVerifyPolicy(sim::VerifyPolicy{1});
  host.ScriptPrompts({Reply::kHold, Reply::kHold, Reply::kHold});
  StartEngine();
  host.WaitForQuestions(1);
  const VerificationRequest first = host.Questions().front();
  notifier.WaitIdle();

  // The phone heard of it, with the picture, by both channels.
  auto pushed = push.ReceivedOn("/topic");
  ASSERT_EQ(pushed.size(), 1u);
  EXPECT_EQ(pushed[0].body, first.image.jpeg);
  const std::string link = pushed[0].headers.find("Click")->second;
  auto mails = smtp.Messages();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_NE(mails[0].find("filename=\"captcha.jpg\""), std::string::npos);

  httplib::Client phone("127.0.0.1", page.Port());
  const std::string base = "http://127.0.0.1:" + std::to_string(page.Port());
  ASSERT_TRUE(link.starts_with(base + "/q/")) << link;
  const std::string path = link.substr(base.size());
  auto shown = phone.Get(path.c_str());
  ASSERT_TRUE(shown);
  ASSERT_EQ(shown->status, 200);
  const std::string action = FormAction(shown->body);
  ASSERT_FALSE(action.empty()) << shown->body;
  EXPECT_EQ(phone.Get((path + "/captcha.jpg").c_str())->body, first.image.jpeg);

  const std::string code = server->LastCaptchaCode();
  auto answered = phone.Post(action.c_str(), "code=" + code, "application/x-www-form-urlencoded");
  ASSERT_TRUE(answered);
  EXPECT_EQ(answered->status, 200);

  // The engine went on with the code, and the desk's prompt closed.
  host.WaitForQuestions(2);
  const auto closed = host.ClosedQuestions();
  ASSERT_FALSE(closed.empty());
  EXPECT_EQ(closed.front(), first.question);
  bool sentWithCode = false;
  for (const auto& entry : server->Journal()) {
    if (entry.path.starts_with("/cgi-bin/") && entry.body.ends_with("&code=" + code)) {
      std::string sentCookie;
      for (const auto& [name, value] : entry.headers)
        if (name == "Cookie") sentCookie = value;
      sentWithCode = sentCookie.ends_with(first.image.cookies);
    }
  }
  EXPECT_TRUE(sentWithCode);

  // The second question has a link of its own; the first one's opens nothing.
  notifier.WaitIdle();
  pushed = push.ReceivedOn("/topic");
  ASSERT_EQ(pushed.size(), 2u);
  EXPECT_NE(pushed[1].headers.find("Click")->second, link);
  EXPECT_EQ(phone.Get(path.c_str())->status, 403);
  EXPECT_EQ(phone.Get(pushed[1].headers.find("Click")->second.substr(base.size()).c_str())->status,
            200);
  EXPECT_TRUE(notifierLog.empty());
}

TEST_F(RemoteAnswering, BadInputOnThePageLeavesTheQuestionOpen) {
  server->SetVerifyPolicy(sim::VerifyPolicy{1});
  host.ScriptPrompts({Reply::kHold, Reply::kHold});
  StartEngine();
  host.WaitForQuestions(1);
  const std::string path = page.CurrentLink().substr(page.CurrentLink().find("/q/"));
  httplib::Client phone("127.0.0.1", page.Port());
  const auto form = "application/x-www-form-urlencoded";
  EXPECT_EQ(phone.Post("/q//answer", "code=ABCD", form)->status, 403);
  EXPECT_EQ(phone.Post((path + "0/answer").c_str(), "code=ABCD", form)->status, 403);
  EXPECT_NE(
      phone.Post((path + "/answer").c_str(), "code=" + std::string(10'000, 'A'), form)->status,
      200);
  for (int i = 0; i < 100; ++i) phone.Post((path + "/answer").c_str(), "code=", form);

  EXPECT_EQ(host.Questions().size(), 1u);
  EXPECT_TRUE(host.ClosedQuestions().empty());
  EXPECT_FALSE(page.CurrentLink().empty());
  // Still open and still answerable once the limit has room again.
  clock.Advance(std::chrono::minutes(1));
  EXPECT_EQ(
      phone.Post((path + "/answer").c_str(), "code=" + server->LastCaptchaCode(), form)->status,
      200);
  host.WaitForQuestions(2);
  EXPECT_EQ(host.ClosedQuestions().size(), 1u);
}

// The engine answers its own questions at once here; each one raises a notice over a channel
// that holds every request for seconds and one that answers 500.
TEST_F(RemoteAnswering, AChannelThatHangsOrFailsDoesNotDelayTheEnginesNextRequest) {
  FakePushService slowPush;
  std::atomic<int> failures{0};
  Notifier slow(clock, [&](const std::string&) { ++failures; });
  slow.AddChannel(std::make_unique<NtfyChannel>(slowPush.Url("/hang")));
  slow.AddChannel(std::make_unique<NtfyChannel>(slowPush.Url("/fail")));
  RemoteHost slowRemote(host, "10001", nullptr, &slow);
  server->SetVerifyPolicy(sim::VerifyPolicy{1});
  host.ScriptPrompts({Reply::kServerCode, Reply::kServerCode, Reply::kHold});
  StartEngine(slowRemote);

  host.WaitForQuestions(1);
  const auto firstAsked = std::chrono::steady_clock::now();
  host.WaitForQuestions(3);
  const auto took = std::chrono::steady_clock::now() - firstAsked;
  // Two answered requests went out while the first notice still hung at its service: the
  // engine waited for neither channel.
  ASSERT_TRUE(slowPush.WaitFor("/hang"));
  ASSERT_TRUE(slowPush.WaitFor("/fail"));
  EXPECT_LT(took, std::chrono::seconds(2))
      << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
  EXPECT_EQ(host.ClosedQuestions().size(), 2u);
  std::cout << "[ measured ] two answered questions with a hanging and a failing channel: "
            << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms\n";

  engine->Quit();
  engine.reset();
  slowPush.Release();
}

}  // namespace
}  // namespace vandri::test
