#include <gtest/gtest.h>

#include <mutex>

#include "sim/Captcha.h"
#include "core/remote/RemoteAnswers.h"
#include "core/session/AtomicFile.h"
#include "remote/BrowserSession.h"
#include "support/Base64.h"
#include "support/TempFolder.h"

namespace vandri {
namespace {

void SaveScreenshot(BrowserSession& browser, const std::string& name) {
  const std::filesystem::path folder = VANDRI_SCREENSHOT_DIR;
  std::filesystem::create_directories(folder);
  auto shot = browser.Page("Page.captureScreenshot", {{"format", "png"}});
  const std::string png = DecodeBase64(shot.at("data").get<std::string>());
  ASSERT_TRUE(png.starts_with("\x89PNG"));
  WriteFileAtomically(folder / (name + ".png"), png);
}

// The page as a phone's browser shows it: the picture loads, the code is typed into the field
// and the form's own button sends it.
TEST(AnswerPageInBrowser, ACodeTypedIntoThePageAndSubmittedReachesTheEngine) {
  const auto chromium = BrowserSession::Find();
  if (!chromium) {
    GTEST_SKIP() << "chromium is not installed: the answer page is not checked in a browser";
  }

  VirtualClock clock(1'700'000'000'000);
  std::mutex mutex;
  std::vector<EngineCommand> posted;
  LogRing ring;
  ring.Append(clock.BeijingNow(), "[魔卡]获取主人信息需要输入验证码。");
  RemoteAnswers page(
      clock,
      [&](EngineCommand command) {
        std::lock_guard lock(mutex);
        posted.push_back(std::move(command));
      },
      [&](std::uint64_t id) { return ring.After(id); }, [](const std::string&) {});
  page.Start(AnswerPageOptions{});
  const std::string jpeg = sim::CaptchaJpeg("KX7P", 3);
  const std::string link = page.VerificationNeeded(
      VerificationRequest{4, "[魔卡]获取主人信息需要输入验证码。", {jpeg, "verifysession=B1"}});

  TempFolder profile;
  BrowserSession browser(*chromium, profile.path());
  browser.Navigate(link);
  EXPECT_EQ(browser.Evaluate("document.title"), "验证码");
  // The picture came from the page and was decoded by the browser.
  EXPECT_EQ(browser.Evaluate("document.getElementById('captcha').naturalWidth > 0"), true);
  EXPECT_EQ(browser.Evaluate("document.activeElement.name"), "code");  // autofocus
  SaveScreenshot(browser, "remote-answer-page");

  browser.Page("Input.insertText", {{"text", "KX7P"}});
  EXPECT_EQ(browser.Evaluate("document.querySelector('input[name=code]').value"), "KX7P");
  browser.Evaluate("document.getElementById('submit').click(), true");
  browser.WaitForEvent("Page.loadEventFired");
  EXPECT_NE(browser.Evaluate("document.body.innerText").get<std::string>().find("验证码已提交"),
            std::string::npos);
  SaveScreenshot(browser, "remote-answer-page-sent");

  // The link was for one answer: opened again it shows nothing of the game.
  browser.Navigate(link);
  EXPECT_EQ(browser.Evaluate("document.body.innerText.trim()"), "Forbidden");

  std::lock_guard lock(mutex);
  ASSERT_EQ(posted.size(), 1u);
  const auto* answer = std::get_if<commands::AnswerCode>(&posted[0]);
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer->question, 4);
  EXPECT_EQ(answer->code, "KX7P");
  EXPECT_EQ(answer->captchaCookies, "verifysession=B1");
}

}  // namespace
}  // namespace vandri
