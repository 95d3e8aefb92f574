/*
 * Tests the verification-code prompt by opening it on a fixed request for question 7 and recording
 * everything it sends out through its surroundings: engine commands, balloon and sound reminders,
 * and close or power-off calls on a fake power object. Each test calls Open first, which wires the
 * callbacks to the fixture's fields, then drives the prompt by clicks, keys or direct calls. The
 * minute timer is never waited on; tests call SysTimerTimer once per simulated minute. The
 * remote-answering test pairs the prompt with an answer page on a virtual clock and answers it
 * over HTTP.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <variant>

#include "FakePower.h"
#include "WindowFixture.h"
#include "app/dialogs/VerificationPrompt.h"
#include "core/remote/RemoteAnswers.h"
#include "sim/Captcha.h"

namespace vandri::app {
namespace {

// A prompt for question 7 whose commands and reminders are recorded.
class VerificationPromptTest : public ::testing::Test {
 protected:
  // Builds a request for question 7 whose picture shows "AB12" and whose cookie is
  // "verifysession=V1", so tests can check both come back in the answer. Each call overwrites
  // `prompt`.
  VerificationPrompt* Open(TConfig config = {}) {
    VerificationRequest request{
        7, "[魔卡]获取主人信息需要输入验证码。", {sim::CaptchaJpeg("AB12", 1), "verifysession=V1"}};
    VerificationPrompt::Surroundings s;
    // The callbacks capture the fixture, so the fixture must outlive the prompt; TearDown deletes
    // the prompt before the fixture goes.
    s.post = [this](EngineCommand command) { posted.push_back(std::move(command)); };
    s.balloon = [this] { ++balloons; };
    s.sound = [this] { ++sounds; };
    s.power = &power;
    prompt = new VerificationPrompt(nullptr, request, config, std::move(s));
    prompt->open();
    return prompt;
  }
  // The QPointer turns null once the prompt is destroyed, so this delete does nothing when the
  // prompt has already gone.
  void TearDown() override { delete prompt.data(); }

  QPointer<VerificationPrompt> prompt;
  std::vector<EngineCommand> posted;
  test::FakePower power;
  int balloons = 0, sounds = 0;
};

TEST_F(VerificationPromptTest, ShowsThePictureAndSendsACodeOfFourCharactersOnly) {
  Open();
  EXPECT_EQ(prompt->windowTitle(), "验证码处理");
  EXPECT_EQ(prompt->size(), QSize(300, 200));
  EXPECT_TRUE(prompt->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(prompt->CodeImage()->pixmap().isNull());
  EXPECT_EQ(prompt->Countdown()->interval(), 60000);
  EXPECT_TRUE(prompt->Countdown()->isActive());
  EXPECT_EQ(prompt->focusWidget(), prompt->CodeEdit());  // typed into at once

  // Three characters are one short of the required four: the OK click must neither post nor close.
  QTest::keyClicks(prompt->CodeEdit(), "AB1");
  QTest::mouseClick(prompt->OkButton(), Qt::LeftButton);
  EXPECT_TRUE(prompt->isVisible());  // three characters: nothing happens
  EXPECT_TRUE(posted.empty());
  QTest::keyClicks(prompt->CodeEdit(), "2");
  QTest::mouseClick(prompt->OkButton(), Qt::LeftButton);
  ASSERT_EQ(posted.size(), 1u);
  const auto* answer = std::get_if<commands::AnswerCode>(&posted[0]);
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer->question, 7);
  EXPECT_EQ(answer->code, "AB12");
  EXPECT_EQ(answer->captchaCookies, "verifysession=V1");
  // The guard on `prompt` covers the prompt having been destroyed after answering, not just
  // hidden.
  EXPECT_FALSE(prompt && prompt->isVisible());
}

TEST_F(VerificationPromptTest,
       CancelEscapeAndRefreshGoToTheEngineAndAnEndedQuestionClosesSilently) {
  Open();
  QTest::mouseClick(prompt->NewPictureButton(), Qt::LeftButton);
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(std::get<commands::RefreshCaptcha>(posted[0]).question, 7);
  // Stands in for the engine's reply to RefreshCaptcha: a new picture and cookie for the same
  // question, and the prompt stays open.
  prompt->ShowPicture({7, "", {sim::CaptchaJpeg("CD34", 2), "verifysession=V2"}});
  EXPECT_TRUE(prompt->isVisible());
  QTest::keyClick(prompt, Qt::Key_Escape);
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(std::get<commands::CancelCode>(posted[1]).question, 7);
  EXPECT_FALSE(prompt && prompt->isVisible());

  posted.clear();
  Open();
  QTest::mouseClick(prompt->CancelButton(), Qt::LeftButton);
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<commands::CancelCode>(posted[0]));

  posted.clear();
  Open();
  prompt->Ended();  // answered elsewhere, or the engine is quitting
  // Unlike Escape or Cancel, Ended closes without posting CancelCode.
  EXPECT_TRUE(posted.empty());
  EXPECT_FALSE(prompt && prompt->isVisible());
}

TEST_F(VerificationPromptTest, EachMinuteRemindsAndTheThirdActsAsTheSettingsSay) {
  struct Case {
    const char* what;
    bool popo, play, replay, action;
    int actionKind;
    int balloons, sounds, closed, poweredOff;
    bool stillOpen;
  };
  // Each case gives the settings, then the expected counts after up to four ticks. In "close the
  // program", balloons are on and sound is off, so ticks 1 to 3 give three balloons and the third
  // tick closes the program; the loop then stops. In "another action", kind 5 with balloons off
  // leaves everything at zero and the prompt open.
  const Case cases[] = {
      {"no action: it keeps reminding", true, true, true, false, 0, 4, 4, 0, 0, true},
      {"sound without replay: never from the timer", false, true, false, false, 0, 0, 0, 0, 0,
       true},
      {"close the program", true, false, false, true, 0, 3, 0, 1, 0, false},
      {"power off", true, false, false, true, 1, 3, 0, 0, 1, false},
      {"another action: nothing", false, false, false, true, 5, 0, 0, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    balloons = sounds = power.closed = power.poweredOff = 0;
    posted.clear();
    TConfig config;
    config.trayBalloons = c.popo;
    config.playSound = c.play;
    config.repeatSound = c.replay;
    config.actAfterPrompt = c.action;
    config.promptAction = c.actionKind;
    Open(config);
    // The loop stops as soon as the prompt hides, so the closing cases run only three ticks.
    for (int minute = 0; minute < 4 && prompt && prompt->isVisible(); ++minute)
      prompt->SysTimerTimer();
    EXPECT_EQ(balloons, c.balloons);
    EXPECT_EQ(sounds, c.sounds);
    EXPECT_EQ(power.closed, c.closed);
    EXPECT_EQ(power.poweredOff, c.poweredOff);
    EXPECT_EQ(prompt && prompt->isVisible(), c.stillOpen);
    // The engine hears Cancel before the program or the computer goes.
    EXPECT_EQ(posted.size(), c.stillOpen ? 0u : 1u);
    // Clears the prompt before the next case opens another; the pointer is null if the case
    // already destroyed it.
    delete prompt.data();
  }
}

// With the answer page on, the action holds off while the phone may still answer; it acts at
// the first minute after the link ran out unanswered, and never once an answer came in.
TEST_F(VerificationPromptTest, WithRemoteAnsweringTheActionWaitsUntilTheLinkRanOutUnanswered) {
  struct Case {
    const char* what;
    int actionKind;
    bool answerFromThePhone;
    int closed, poweredOff, minutesOpen;
  };
  const Case cases[] = {
      {"close the program after the link ran out", 0, false, 1, 0, 10},
      {"power off after the link ran out", 1, false, 0, 1, 10},
      {"answered from the phone: the engine closes the prompt", 1, true, 0, 0, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    power.closed = power.poweredOff = 0;
    posted.clear();
    // The clock starts at a fixed millisecond count and advances one minute per tick, so the
    // page's link expires in step with the loop.
    VirtualClock clock(1'700'000'000'000);
    RemoteAnswers page(
        clock, [](EngineCommand) {}, nullptr, [](const std::string&) {});
    page.Start(AnswerPageOptions{});
    const std::string link = page.VerificationNeeded({7, "", {"pic", "verifysession=V1"}});
    TConfig config;
    config.actAfterPrompt = true;
    config.promptAction = c.actionKind;
    Open(config);
    // While the page still awaits an answer to question 7, the prompt holds off its action.
    prompt->WaitWhile([&page] { return page.AwaitsAnswer(7); });
    if (c.answerFromThePhone) {
      httplib::Client phone("127.0.0.1", page.Port());
      // Takes the path from "/q/" on, so the request goes to the page's local port rather than the
      // host named in the link.
      const std::string path = link.substr(link.find("/q/"));
      ASSERT_EQ(
          phone.Post((path + "/answer").c_str(), "code=AB12", "application/x-www-form-urlencoded")
              ->status,
          200);
    }
    int minute = 0;
    while (minute < 12 && prompt && prompt->isVisible()) {
      clock.Advance(std::chrono::minutes(1));
      prompt->SysTimerTimer();
      ++minute;
    }
    EXPECT_EQ(minute, c.minutesOpen);
    EXPECT_EQ(power.closed, c.closed);
    EXPECT_EQ(power.poweredOff, c.poweredOff);
    EXPECT_EQ(posted.size(),
              static_cast<std::size_t>(c.closed + c.poweredOff));  // the engine hears Cancel first
    delete prompt.data();
  }
}

TEST_F(VerificationPromptTest, Screenshot) {
  Open();
  QTest::keyClicks(prompt->CodeEdit(), "AB12");
  test::SaveScreenshot(*prompt, "verification-prompt");
}

}  // namespace
}  // namespace vandri::app
