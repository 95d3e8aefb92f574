/*
 * Drives the main window with the real card engine against the fixture's simulated game server,
 * and checks how a sign-in hands its session to that engine. Each test signs in through the login
 * dialog and then waits on the log pane, which receives the lines that the engine thread sends
 * through its Qt host. Only then does it check the pause state, the start button's caption, the
 * verification prompts or the server's journal. All waits go through QTest::qWaitFor with the
 * fixture's kWaitMs, so events from the engine thread are processed while a test waits.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "WindowFixture.h"
#include "app/dialogs/VerificationPrompt.h"
#include "app/main/CardEngine.h"
#include "app/main/QtHost.h"
#include "core/settings/SettingsFiles.h"

namespace vandri::app::test {
namespace {

class EngineHandOver : public WindowFixture {
 protected:
  // Engine() casts the live engine to CardEngine and dereferences the result without a null check,
  // so these tests rely on realEngine being set here, before any engine is made.
  EngineHandOver() { realEngine = true; }
  CardEngine& Engine() const { return *dynamic_cast<CardEngine*>(LiveEngine()); }
  // Searches the whole text of the log pane, so a line matches wherever it sits and however often
  // it appears.
  bool LogHas(const QString& text) const {
    return Part<QPlainTextEdit>("LogView")->toPlainText().contains(text);
  }
};

TEST_F(EngineHandOver, ALoginOf10001MakesAPausedEngineWhoseFirstReadsArriveInTheLog) {
  OpenLogin();
  SignIn("10001", "vandri01");
  ASSERT_NE(LiveEngine(), nullptr);
  // The reads run on the engine thread; their lines come through the host.
  ASSERT_TRUE(QTest::qWaitFor([&] { return LogHas("[魔卡]获取主人炼卡信息成功。"); }, kWaitMs));
  EXPECT_TRUE(LogHas("[魔卡]用户信息获取成功。"));
  // The engine starts paused: the reads after login happen without a start, and the journal loop
  // below confirms that no refining request went out.
  EXPECT_TRUE(LiveEngine()->IsPaused());
  EXPECT_EQ(Part<QPushButton>("StartButton")->text(), "开始");
  for (const auto& entry : server->Journal()) {
    EXPECT_EQ(entry.path.find("card_stove_refine"), std::string::npos);  // nothing played yet
  }
  // Only switches the visible page, so that the screenshot shows the log.
  Part<QTabWidget>("ActivityTabs")->setCurrentIndex(3);  // "统计&&日志"
  SaveScreenshot(*window, "main-window-signed-in");
}

TEST_F(EngineHandOver, TheEnginesQuestionsOpenThePromptAndTheTypedCodesAreSent) {
  server->SetVerifyPolicy(sim::VerifyPolicy{1});  // the game asks at every request
  OpenLogin();
  SignIn("10001", "vandri01");
  // The friends list and then the main page each ask; each prompt gets the picture's code.
  for (int question = 1; question <= 2; ++question) {
    VerificationPrompt* prompt = nullptr;
    // The wait matches the question number, so the second round does not answer the first prompt
    // again while it is still visible.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          prompt = window->findChild<VerificationPrompt*>();
          return prompt != nullptr && prompt->isVisible() && prompt->Question() == question;
        },
        kWaitMs))
        << "no prompt for question " << question;
    // The server's last captcha code belongs to the picture it served for the question being
    // shown.
    QTest::keyClicks(prompt->CodeEdit(), QString::fromStdString(server->LastCaptchaCode()));
    QTest::mouseClick(prompt->OkButton(), Qt::LeftButton);
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return LogHas("[魔卡]获取主人炼卡信息成功。"); }, kWaitMs));
  EXPECT_TRUE(LogHas("[魔卡]获取主人信息需要输入验证码。"));
}

TEST_F(EngineHandOver, StartAndStopDriveTheEngineAndClosingWaitsForItToStop) {
  OpenLogin();
  SettingsFiles files(data.path());
  files.SaveCardSet("10001", TCardSet{});
  files.SaveCardNum("10001", TCardNum{});
  SignIn("10001", "vandri01");
  ASSERT_TRUE(QTest::qWaitFor([&] { return LogHas("[魔卡]获取主人炼卡信息成功。"); }, kWaitMs));
  bool paused = true;
  // paused starts true to match the paused engine, and the waits below see it flip only once
  // PauseChanged is delivered to the GUI thread.
  QObject::connect(&Engine().Host(), &QtHost::PauseChanged, [&](bool p) { paused = p; });

  QTest::mouseClick(Part<QPushButton>("StartButton"), Qt::LeftButton);
  EXPECT_EQ(Part<QPushButton>("StartButton")->text(), "停止");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !paused; }, kWaitMs));
  QTest::mouseClick(Part<QPushButton>("StartButton"), Qt::LeftButton);
  EXPECT_EQ(Part<QPushButton>("StartButton")->text(), "开始");
  ASSERT_TRUE(QTest::qWaitFor([&] { return paused; }, kWaitMs));

  window->close();
  EXPECT_FALSE(window->isVisible());
  // Closing hides the window at once, while the engine stops on its own thread; ended is set when
  // it has stopped, after which the window holds no live engine.
  ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, kWaitMs));
  EXPECT_EQ(LiveEngine(), nullptr);
}

TEST_F(EngineHandOver, ASecondLoginEndsTheFirstEngineBeforeTheNextOneStarts) {
  OpenLogin();
  SignIn("10001", "vandri01");
  ASSERT_TRUE(QTest::qWaitFor([&] { return LogHas("[魔卡]获取主人炼卡信息成功。"); }, kWaitMs));
  bool firstStopped = false;
  bool stoppedBeforeNext = false;
  QObject::connect(&Engine().Host(), &QtHost::EngineStopped, [&] { firstStopped = true; });
  // The handler records whether the first engine's EngineStopped had already fired when the new
  // login is handed over, which is the order that the test's name asks for.
  QObject::connect(window.get(), &MainWindow::LoginHandedOver,
                   [&] { stoppedBeforeNext = firstStopped; });
  SignIn("10002", "vandri02");
  // stoppedBeforeNext is set only inside the handover handler, so false here means either no
  // handover or a handover that came before the stop.
  EXPECT_TRUE(stoppedBeforeNext);
  ASSERT_NE(LiveEngine(), nullptr);
  // handedOver keeps every handover, so back() is the latest one.
  EXPECT_EQ(handedOver.back().first, "10002");
  EXPECT_TRUE(LiveEngine()->IsPaused());
  ASSERT_TRUE(QTest::qWaitFor([&] { return LogHas("[魔卡]用户信息获取成功。"); }, kWaitMs));
  EXPECT_EQ(Part<QLabel>("UserQQ")->text(), "10002");
}

}  // namespace
}  // namespace vandri::app::test
