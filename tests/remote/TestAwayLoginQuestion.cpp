// A login's captcha asked on the answer page when there is no terminal.
#include <gtest/gtest.h>
#include <httplib.h>

#include <future>
#include <mutex>

#include "FakeServices.h"
#include "core/remote/AnswerPageHub.h"
#include "core/remote/AwayLoginQuestion.h"
#include "core/remote/RemoteSettings.h"
#include "support/TempFolder.h"

namespace vandri::test {
namespace {

constexpr std::int64_t kStartMs = 1'700'000'000'000;
const std::string kFirstPicture = "\xFF\xD8 the first picture";
const std::string kSecondPicture = "\xFF\xD8 the second picture";

class AwayLogin : public ::testing::Test {
 protected:
  void WithPage(bool enabled) {
    RemoteSettings settings;
    settings.pageEnabled = enabled;
    settings.ntfy.push_back({push.Url("/topic"), ""});
    RemoteSettingsFile(folder.path()).Save(settings);
  }
  std::string Link() {
    if (!push.WaitFor("/topic", 1, std::chrono::seconds(20))) return {};
    const auto got = push.ReceivedOn("/topic");
    const auto click = got.front().headers.find("Click");
    return click == got.front().headers.end() ? std::string() : click->second;
  }
  // The link opens nothing: refused, or the page is gone with the last desk.
  static bool Closed(const std::string& link) {
    const std::size_t pathAt = link.find("/q/");
    httplib::Client phone(link.substr(0, pathAt));
    const auto result = phone.Get(link.substr(pathAt).c_str());
    return !result || result->status == 403;
  }
  std::vector<std::string> Lines() {
    std::lock_guard lock(mutex);
    return lines;
  }

  TempFolder folder;
  FakePushService push;
  VirtualClock clock{kStartMs};
  AnswerPageHub hub{clock};
  std::mutex mutex;
  std::vector<std::string> lines;
  AwayLoginQuestion question{folder.path(), clock, hub,
                             [this](const std::string& qq, const std::string& text) {
                               std::lock_guard lock(mutex);
                               lines.push_back(qq + " " + text);
                             }};
};

// The phone hears of the question, the page names the account and shows the picture; "刷"
// shows another picture of the same sign-in under the same link, and the code typed there is
// the answer. Afterwards the link opens nothing.
TEST_F(AwayLogin, TheCodeTypedOnThePageSignsIn) {
  WithPage(true);
  std::promise<void> anotherAsked;
  auto answer = std::async(std::launch::async, [&] {
    return question.Ask(
        "10002", kFirstPicture,
        [&] {
          anotherAsked.set_value();
          return kSecondPicture;
        },
        [] { return false; });
  });
  const std::string link = Link();
  ASSERT_FALSE(link.empty());
  EXPECT_EQ(push.ReceivedOn("/topic").front().body, kFirstPicture) << "the picture goes along";

  const std::size_t pathAt = link.find("/q/");
  const std::string path = link.substr(pathAt);
  httplib::Client phone(link.substr(0, pathAt));
  const auto page = phone.Get(path.c_str());
  ASSERT_TRUE(page);
  EXPECT_NE(page->body.find("<p id=\"account\">QQ 10002</p>"), std::string::npos);
  EXPECT_NE(page->body.find(AwayLoginQuestion::kText), std::string::npos);
  EXPECT_EQ(phone.Get((path + "/captcha.jpg").c_str())->body, kFirstPicture);

  ASSERT_TRUE(phone.Post((path + "/refresh").c_str(), "", "application/x-www-form-urlencoded"));
  anotherAsked.get_future().wait();
  // The picture is in place once the page is asked for it again; the link is the same.
  std::string shown;
  for (int look = 0; look < 1000 && shown != kSecondPicture; ++look) {
    shown = phone.Get((path + "/captcha.jpg").c_str())->body;
  }
  EXPECT_EQ(shown, kSecondPicture);
  EXPECT_EQ(push.ReceivedOn("/topic").size(), 1u) << "a new picture keeps its link";

  const auto sent =
      phone.Post((path + "/answer").c_str(), "code=ab12", "application/x-www-form-urlencoded");
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->status, 200);
  EXPECT_EQ(answer.get(), std::optional<std::string>("ab12"));
  EXPECT_TRUE(Closed(link));
}

// No page in remote.json: nothing is asked, the sign-in goes on without a code, and the log
// says why, so that the login's refusal that follows is understood.
TEST_F(AwayLogin, WithoutAPageNothingIsAskedAndTheLogSaysWhy) {
  WithPage(false);
  EXPECT_FALSE(question.Ask("10002", kFirstPicture, nullptr, [] { return false; }));
  EXPECT_TRUE(push.ReceivedOn("/topic").empty());
  EXPECT_EQ(Lines(), std::vector<std::string>{"10002 the login asks for a captcha, and there is "
                                              "neither a terminal nor an answer page "
                                              "(remote.json) to ask it on"});
}

// A Ctrl-C while the page waits ends the wait, and the link with it.
TEST_F(AwayLogin, ACancelEndsTheWait) {
  WithPage(true);
  std::atomic<bool> cancelled{false};
  auto answer = std::async(std::launch::async, [&] {
    return question.Ask("10002", kFirstPicture, nullptr, [&] { return cancelled.load(); });
  });
  const std::string link = Link();
  ASSERT_FALSE(link.empty());
  cancelled = true;
  EXPECT_FALSE(answer.get());
  EXPECT_TRUE(Closed(link));
}

}  // namespace
}  // namespace vandri::test
