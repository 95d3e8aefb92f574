#include <httplib.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <regex>

#include "WindowFixture.h"
#include "app/dialogs/RemoteDialog.h"
#include "app/dialogs/VerificationPrompt.h"
#include "app/main/CardEngine.h"
#include "core/remote/RemoteSettings.h"
#include "core/session/AtomicFile.h"
#include "remote/FakeServices.h"
#include "support/Strangers.h"

namespace vandri::app::test {
namespace {

// The window's engine with remote.json asking for the page and an ntfy topic; the game asks
// for a code at every request.
class RemoteWindow : public WindowFixture {
 protected:
  RemoteWindow() {
    realEngine = true;
    RemoteSettings settings;
    settings.pageEnabled = true;
    settings.ntfy.push_back({push.Url("/topic"), ""});
    RemoteSettingsFile(data.path()).Save(settings);
    server->SetVerifyPolicy(sim::VerifyPolicy{1});
  }
  CardEngine& Engine() const { return *dynamic_cast<CardEngine*>(LiveEngine()); }
  VerificationPrompt* PromptFor(int question) {
    VerificationPrompt* prompt = nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          prompt = window->findChild<VerificationPrompt*>();
          return prompt != nullptr && prompt->isVisible() && prompt->Question() == question;
        },
        kWaitMs))
        << "no prompt for question " << question;
    return prompt;
  }
  // The link the phone was told of for the `count`-th question notice.
  std::string PushedLink(std::size_t count) {
    std::vector<FakePushService::Received> got;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          got = push.ReceivedOn("/topic");
          return got.size() >= count;
        },
        kWaitMs));
    if (got.size() < count) return {};
    auto click = got[count - 1].headers.find("Click");
    return click == got[count - 1].headers.end() ? std::string() : click->second;
  }
  // The dialog of 软件设置 → 远程提醒, open; null when it does not show.
  RemoteDialog* OpenRemoteDialog() {
    Action("RemoteAction")->trigger();
    RemoteDialog* dialog = nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          dialog = window->findChild<RemoteDialog*>();
          return dialog != nullptr && dialog->isVisible();
        },
        kWaitMs));
    return dialog;
  }
  std::string PathOf(const std::string& link) const { return link.substr(link.find("/q/")); }

  FakePushService push;
};

TEST_F(RemoteWindow, ThePhoneAndTheDeskAnswerTheSameQuestionsAndEachClosesTheOther) {
  OpenLogin();
  SignIn("10001", "vandri01");
  QPointer<VerificationPrompt> prompt = PromptFor(1);  // it deletes itself once closed
  ASSERT_NE(prompt, nullptr);
  const std::string first = PushedLink(1);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first, Engine().Remote().CurrentLink());
  EXPECT_TRUE(push.ReceivedOn("/topic")[0].body.starts_with("\xff\xd8"));  // the picture
  httplib::Client phone("127.0.0.1", Engine().Remote().PagePort());
  auto shown = phone.Get(PathOf(first).c_str());
  ASSERT_TRUE(shown);
  ASSERT_EQ(shown->status, 200);
  std::smatch action;
  ASSERT_TRUE(std::regex_search(shown->body, action,
                                std::regex("<form method=\"post\" action=\"([^\"]+/answer)\"")));

  // Answered on the phone: the desk's prompt closes and the engine goes on to its next question.
  const std::string code = server->LastCaptchaCode();
  auto answered = phone.Post(std::string(action[1]).c_str(), "code=" + code,
                             "application/x-www-form-urlencoded");
  ASSERT_TRUE(answered);
  EXPECT_EQ(answered->status, 200);
  VerificationPrompt* second = PromptFor(2);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !prompt || !prompt->isVisible(); }, kWaitMs));
  bool sentWithCode = false;
  for (const auto& entry : server->Journal()) {
    if (entry.path.starts_with("/cgi-bin/") && entry.body.ends_with("&code=" + code)) {
      sentWithCode = true;
    }
  }
  EXPECT_TRUE(sentWithCode);

  // Answered at the desk: the page's question closes.
  const std::string secondLink = PushedLink(2);
  ASSERT_FALSE(secondLink.empty());
  EXPECT_NE(secondLink, first);
  EXPECT_EQ(phone.Get(PathOf(secondLink).c_str())->status, 200);
  QTest::keyClicks(second->CodeEdit(), QString::fromStdString(server->LastCaptchaCode()));
  QTest::mouseClick(second->OkButton(), Qt::LeftButton);
  // The engine closes the question once it has the code; the page's link then opens nothing.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !Engine().Remote().AwaitsRemoteAnswer(2); }, kWaitMs));
  EXPECT_EQ(phone.Get(PathOf(secondLink).c_str())->status, 403);
  EXPECT_EQ(phone.Get(PathOf(first).c_str())->status, 403);
}

TEST_F(RemoteWindow, TheDialogUnderTheSettingsMenuReloadsTheRemoteSideWithoutARestart) {
  OpenLogin();
  SignIn("10001", "vandri01");
  ASSERT_NE(PromptFor(1), nullptr);
  const int firstPort = Engine().Remote().PagePort();
  ASSERT_NE(firstPort, 0);
  EXPECT_TRUE(Engine().Remote().AwaitsRemoteAnswer(1));

  auto* settingsMenu = Action("RemoteAction")->associatedObjects().value(0);
  ASSERT_NE(qobject_cast<QMenu*>(settingsMenu), nullptr);
  EXPECT_EQ(qobject_cast<QMenu*>(settingsMenu)->title(), "软件设置");
  RemoteDialog* dialog = OpenRemoteDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->NtfyUrl()->text().toStdString(), push.Url("/topic"));
  dialog->PageEnabled()->setChecked(false);
  QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);

  // The page is gone at once, and the desk's prompt acts on its own again.
  EXPECT_EQ(Engine().Remote().PagePort(), 0);
  EXPECT_FALSE(Engine().Remote().AwaitsRemoteAnswer(1));
  httplib::Client phone("127.0.0.1", firstPort);
  phone.set_connection_timeout(std::chrono::seconds(2));
  auto refused = phone.Get("/");
  EXPECT_TRUE(!refused || refused->status == 403);
  EXPECT_FALSE(RemoteSettingsFile(data.path()).Load().pageEnabled);
}

// A remote.json that does not load is said where the user looks, with the place of its fault:
// in the status bar while the account plays, and in the remote dialog; once the dialog has
// saved a good one the status bar is clear.
TEST_F(RemoteWindow, ARemoteFileThatDoesNotLoadIsShownWithItsPlaceUntilMended) {
  WriteFileAtomically(data.path() / "remote.json", "{\"page\": {\"enabled\": true,}}");
  OpenLogin();
  SignIn("10001", "vandri01");
  auto* problem = window->findChild<QLabel*>("SysStatusPanel3");
  ASSERT_NE(problem, nullptr);
  const QString expected = "remote.json: not valid JSON at line 1, column 27";
  ASSERT_TRUE(QTest::qWaitFor([&] { return !problem->text().isEmpty(); }, kWaitMs));
  EXPECT_EQ(problem->toolTip(), expected);  // whole; the panel shows what it has room for
  EXPECT_TRUE(problem->text().startsWith("remote.json") && problem->text().endsWith("column 27"))
      << problem->text().toStdString();
  SaveScreenshot(*window, "remote-file-fault");

  RemoteDialog* dialog = OpenRemoteDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->Outcome()->text().contains("not valid JSON at line 1, column 27"))
      << dialog->Outcome()->text().toStdString();
  dialog->PageEnabled()->setChecked(true);
  QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return problem->text().isEmpty(); }, kWaitMs));
  EXPECT_EQ(problem->toolTip(), "");
  EXPECT_NE(Engine().Remote().PagePort(), 0);
}

// A stranger trickling a request into the page holds neither the engine's end nor the window's.
TEST_F(RemoteWindow, TheWindowClosesWithinASecondWhileAStrangerHoldsThePage) {
  OpenLogin();
  SignIn("10001", "vandri01");
  ASSERT_NE(PromptFor(1), nullptr);
  const int port = Engine().Remote().PagePort();
  ASSERT_NE(port, 0);
  vandri::test::Tricklers stranger(port, 1);
  ASSERT_EQ(stranger.Open(), 1u);
  const auto asked = std::chrono::steady_clock::now();
  window->close();
  EXPECT_TRUE(QTest::qWaitFor([this] { return ended; }, 1000));
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(1));
}

}  // namespace
}  // namespace vandri::app::test
