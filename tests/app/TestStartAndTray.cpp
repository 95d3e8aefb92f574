// The tray's menu, and "开始"/"停止" following what the engine is, not what the button read before,
// when a real engine pauses itself.
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTest>

#include "WindowFixture.h"
#include "app/platform/TrayIcon.h"
#include "core/settings/SettingsFiles.h"

namespace vandri::app::test {
namespace {

class StartAndTray : public WindowFixture {
 protected:
  // Signed in with both card settings saved, so that "开始" starts at once.
  void SignedInWithSettings(const std::string& qq, const std::string& password) {
    const SettingsFiles files(data.path());
    files.SaveCardSet(qq, TCardSet{});
    files.SaveCardNum(qq, TCardNum{});
    if (window == nullptr) OpenLogin();
    SignIn(qq, password);
  }
  QPushButton* StartButton() const { return Part<QPushButton>("StartButton"); }
  QAction* TrayStart() const { return Action("TrayStartAction"); }
  QString Status() const { return Part<QLabel>("SysStatusPanel1")->text(); }
  QString TrayTip() const { return Only<TrayIcon>()->Icon()->toolTip(); }
  bool LogHas(const QString& text) const {
    return Part<QPlainTextEdit>("LogView")->toPlainText().contains(text);
  }
  int LogCount(const QString& text) const {
    return static_cast<int>(Part<QPlainTextEdit>("LogView")->toPlainText().count(text));
  }
};

// The tray's menu: "显示主窗口", "开始" or "停止" of the account shown, "退出"; a single click on
// the icon shows the window, as a double click does.
TEST_F(StartAndTray, TheTrayMenuShowsTheWindowStartsAndStopsTheAccountAndQuits) {
  StartUp();
  QMenu* menu = Part<QMenu>("TrayMenu");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(Only<TrayIcon>()->Icon()->contextMenu(), menu);
  QStringList entries;
  for (const QAction* action : menu->actions()) entries << action->text();
  EXPECT_EQ(entries, (QStringList{"显示主窗口", "开始", "", "退出"}));
  EXPECT_FALSE(TrayStart()->isEnabled()) << "no account to start";

  ASSERT_NO_FATAL_FAILURE(SignedInWithSettings("10001", "vandri01"));
  EXPECT_TRUE(TrayStart()->isEnabled());
  TrayStart()->trigger();
  EXPECT_EQ(engines[0]->starts, 1);
  EXPECT_EQ(StartButton()->text(), "停止");
  EXPECT_EQ(TrayStart()->text(), "停止");
  TrayStart()->trigger();
  EXPECT_EQ(engines[0]->stops, 1);
  EXPECT_EQ(StartButton()->text(), "开始");
  EXPECT_EQ(TrayStart()->text(), "开始");

  for (const auto& [name, show] :
       {std::pair<const char*, std::function<void()>>{
            "a click", [&] { emit Only<TrayIcon>()->Icon()->activated(QSystemTrayIcon::Trigger); }},
        {"a double click",
         [&] { emit Only<TrayIcon>()->Icon()->activated(QSystemTrayIcon::DoubleClick); }},
        {"显示主窗口", [&] { Action("TrayShowAction")->trigger(); }}}) {
    window->hide();
    show();
    EXPECT_TRUE(window->isVisible()) << name;
  }
  emit Only<TrayIcon>()->Icon()->activated(QSystemTrayIcon::Context);
  EXPECT_TRUE(window->isVisible());

  Action("TrayQuitAction")->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, kWaitMs));
  EXPECT_EQ(engines[0]->quits, 1);
}

class StartAndTrayWithEngine : public StartAndTray {
 protected:
  StartAndTrayWithEngine() { realEngine = true; }
};

// The game ends the session of a playing account: the engine pauses itself and the button says
// "开始". Signing the account in again keeps its engine, which takes the new session and plays on
// after one click.
TEST_F(StartAndTrayWithEngine, AnEngineThatPausedItselfShowsStartAndASecondSignInKeepsIt) {
  const QString read = "[魔卡]获取主人炼卡信息成功。";
  const QString lost = "[魔卡]系统提示:需要重新打开软件重新登录。";
  ASSERT_NO_FATAL_FAILURE(SignedInWithSettings("10001", "vandri01"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return LogHas(read); }, kWaitMs));
  QTest::mouseClick(StartButton(), Qt::LeftButton);
  EXPECT_EQ(StartButton()->text(), "停止");
  ASSERT_TRUE(QTest::qWaitFor([&] { return TrayTip().endsWith("：运行中"); }, kWaitMs));

  server->EndSessionsOf("10001");
  LiveEngine()->Post(commands::Refresh{});
  ASSERT_TRUE(QTest::qWaitFor([&] { return LogHas(lost); }, kWaitMs));
  ASSERT_TRUE(QTest::qWaitFor([&] { return LiveEngine()->IsPaused(); }, kWaitMs));
  EXPECT_EQ(StartButton()->text(), "开始");
  EXPECT_EQ(TrayStart()->text(), "开始");
  EXPECT_TRUE(TrayTip().endsWith("：已暂停")) << TrayTip().toStdString();

  EngineSession* engine = LiveEngine();
  for (const char* entry : {"LoginAction", "AddAccountAction"}) {
    Action(entry)->trigger();
    ASSERT_NO_FATAL_FAILURE(SignIn("10001", "vandri01"));
    EXPECT_EQ(handedOver.size(), 1u) << entry << " signed the account in again";
    EXPECT_EQ(LiveEngine(), engine) << entry;
    EXPECT_EQ(Status(), "帐号10001已经登录，无需重复登录。") << entry;
    EXPECT_EQ(StartButton()->text(), "开始") << entry;
  }
  EXPECT_EQ(window->AccountCount(), 1u);

  const int reads = LogCount(read);
  QTest::mouseClick(StartButton(), Qt::LeftButton);
  EXPECT_EQ(StartButton()->text(), "停止");
  // The request that met the lost session goes again, with the new session.
  ASSERT_TRUE(QTest::qWaitFor([&] { return LogCount(read) > reads; }, kWaitMs));
  EXPECT_EQ(LogCount(lost), 1);
  EXPECT_FALSE(LiveEngine()->IsPaused());
  EXPECT_EQ(StartButton()->text(), "停止");
}

}  // namespace
}  // namespace vandri::app::test
