#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "WindowFixture.h"
#include "app/dialogs/AboutDialog.h"
#include "app/dialogs/CardNumbersDialog.h"
#include "app/dialogs/CardSetDialog.h"
#include "app/dialogs/LoginDialog.h"
#include "app/platform/BossKey.h"
#include "app/platform/InWindowNotice.h"
#include "app/platform/TrayIcon.h"
#include "app/widgets/LinkLabel.h"
#include "app/widgets/WebPane.h"
#include "core/session/AtomicFile.h"

namespace vandri::app::test {
namespace {

class MainWindowTest : public WindowFixture {
 protected:
  // Signed in as 10001, with or without the account's card.xml and num.xml.
  void SignedIn(bool cardXml, bool numXml) {
    OpenLogin();
    SettingsFiles files(data.path());
    if (cardXml) WriteFileAtomically(files.CardSetPath("10001"), "<card/>");
    if (numXml) WriteFileAtomically(files.CardNumPath("10001"), "<num/>");
    SignIn("10001", "vandri01");
  }
  QPushButton* Start() const { return Part<QPushButton>("StartButton"); }
  void Press() { QTest::mouseClick(Start(), Qt::LeftButton); }
};

TEST_F(MainWindowTest, TheWindowHasItsTitleSizePagesMenusAndStatusPanels) {
  StartUp();
  EXPECT_EQ(window->windowTitle(), "QQ魔法Vandri");
  EXPECT_EQ(window->size(), QSize(880, 660));
  EXPECT_EQ(window->minimumSize(), window->maximumSize());

  const QTabWidget* sys = Part<QTabWidget>("GameTabs");
  ASSERT_EQ(sys->count(), 3);
  const std::tuple<const QTabWidget*, int, const char*, bool> tabs[] = {
      {sys, 0, "魔法卡片", true},
      {sys, 1, "抢车位", false},
      {sys, 2, "服装店", false},
      {Part<QTabWidget>("PlayerTabs"), 0, "个人信息", true},
      {Part<QTabWidget>("PlayerTabs"), 1, "卡片", false},
      {Part<QTabWidget>("PlayerTabs"), 7, "风格礼物", false},
      {Part<QTabWidget>("ActivityTabs"), 0, "炼卡炉", true},
      {Part<QTabWidget>("ActivityTabs"), 1, "商品卡片", true},
      {Part<QTabWidget>("ActivityTabs"), 2, "炼卡进度", true},
      {Part<QTabWidget>("ActivityTabs"), 3, "统计&&日志", true},
      {Part<QTabWidget>("ActivityTabs"), 4, "好友保险箱&&换卡箱", false},
  };
  for (const auto& [pages, index, caption, shown] : tabs) {
    EXPECT_EQ(pages->tabText(index), QString(caption));
    EXPECT_EQ(pages->isTabVisible(index), shown) << caption;
  }
  EXPECT_EQ(Part<QTabWidget>("PlayerTabs")->height(), 257);

  QStringList menus;
  for (QAction* top : window->menuBar()->actions()) {
    QStringList entries;
    for (QAction* entry : top->menu()->actions())
      entries << (entry->isSeparator() ? QString("-") : entry->text());
    menus << top->text() + ":" + entries.join(",");
  }
  EXPECT_EQ(menus, QStringList({"QQVandri:用户登录,-,关闭软件",
                                "软件设置:Vandri设置,魔卡设置,魔卡数控,远程提醒",
                                "帮助中心:软件版本,检测更新,访问网站"}));
  EXPECT_EQ(window->menuBar()->cornerWidget(Qt::TopRightCorner), Part<QWidget>("MenuRightEnd"));
  EXPECT_EQ(Part<QLabel>("OtherSoftwareLabel")->text(), "其他软件");
  EXPECT_EQ(Part<QToolButton>("FarmButton")->text(), "QQ农牧Vandri");

  const int widths[] = {200, 200, 200, 200, 50};
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(Part<QLabel>(QString("SysStatusPanel%1").arg(i))->width(), widths[i]);
  window->ShowStatus("读取主人信息中...");
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(Part<QLabel>(QString("SysStatusPanel%1").arg(i))->text().isEmpty(), i != 1) << i;
}

TEST_F(MainWindowTest, TheLogPaneIsReadOnlyOnTheTipColourAndCleanedFromItsMenu) {
  StartUp();
  QPlainTextEdit* log = Part<QPlainTextEdit>("LogView");
  EXPECT_TRUE(log->isReadOnly());
  EXPECT_EQ(log->palette().color(QPalette::Base), log->palette().color(QPalette::ToolTipBase));
  window->AddLog("2023/11/15 06:13:20 [魔卡]读取主人信息完毕。");
  window->AddLog("2023/11/15 06:13:21 [系统]没有开启自动炼卡。");
  EXPECT_EQ(log->blockCount(), 2);
  ASSERT_EQ(Part<QMenu>("LogMenu")->actions().size(), 1);
  QAction* clean = Part<QMenu>("LogMenu")->actions().first();
  EXPECT_EQ(clean->text(), "清理日志");
  clean->trigger();
  EXPECT_TRUE(log->toPlainText().isEmpty());
}

TEST_F(MainWindowTest, StartWithoutCardXmlOrNumXmlOpensTheirDialogsInstead) {
  SignedIn(false, false);
  Press();
  auto* cardSet = window->findChild<CardSetDialog*>();
  ASSERT_NE(cardSet, nullptr);
  EXPECT_TRUE(cardSet->isVisible());
  EXPECT_EQ(Start()->text(), "开始");
  EXPECT_EQ(engines.back()->starts, 0);
  cardSet->reject();

  WriteFileAtomically(SettingsFiles(data.path()).CardSetPath("10001"), "<card/>");
  Press();
  auto* cardNum = window->findChild<CardNumbersDialog*>();
  ASSERT_NE(cardNum, nullptr);
  EXPECT_TRUE(cardNum->isVisible());
  EXPECT_EQ(Start()->text(), "开始");
  EXPECT_EQ(engines.back()->starts, 0);
}

TEST_F(MainWindowTest, StopAfterTheEnginePausedItselfOnlyTurnsTheCaption) {
  SignedIn(true, true);
  RecordingEngine& engine = *engines.back();
  Press();
  EXPECT_EQ(Start()->text(), "停止");
  EXPECT_EQ(engine.starts, 1);
  engine.paused = true;  // the session was lost
  Press();
  EXPECT_EQ(Start()->text(), "开始");
  EXPECT_EQ(engine.stops, 0);
  Press();
  EXPECT_EQ(engine.starts, 2);
  EXPECT_FALSE(engine.IsPaused());
}

TEST_F(MainWindowTest, ASecondLoginReplacesTheEngineWithAPausedOneAndKeepsTheLog) {
  SignedIn(true, true);
  Press();
  ASSERT_EQ(Start()->text(), "停止");
  window->AddLog("a line of the first session");
  SettingsFiles files(data.path());
  WriteFileAtomically(files.CardSetPath("10002"), "<card/>");
  WriteFileAtomically(files.CardNumPath("10002"), "<num/>");
  SignIn("10002", "vandri02");
  EXPECT_EQ(Part<QLabel>("UserQQ")->text(), "10002");
  ASSERT_EQ(engines.size(), 2u);
  EXPECT_EQ(LiveEngine(), engines.back());
  EXPECT_TRUE(
      Part<QPlainTextEdit>("LogView")->toPlainText().contains("a line of the first session"));

  RecordingEngine& second = *engines.back();
  EXPECT_EQ(Start()->text(), "停止");  // the caption is kept
  Press();
  EXPECT_EQ(Start()->text(), "开始");
  EXPECT_EQ(second.starts, 0);
  Press();
  EXPECT_EQ(second.starts, 1);
}

TEST_F(MainWindowTest, BeforeALoginTheStartButtonAndTheCardSettingsDoNothing) {
  StartUp();
  Press();
  Action("CardSetAction")->trigger();
  QCoreApplication::processEvents();
  EXPECT_EQ(window->findChild<CardSetDialog*>(), nullptr);
  EXPECT_EQ(Start()->text(), "开始");
}

TEST_F(MainWindowTest, TheAboutBoxShowsTheMakerAndOpensItsAddresses) {
  context.hosts.makerName = "魔卡作者";
  context.hosts.makerEmail = "maker@example.org";
  context.hosts.makerSite = "https://maker.example.org/";
  StartUp();
  Action("AboutAction")->trigger();
  auto* about = window->findChild<AboutDialog*>();
  ASSERT_NE(about, nullptr);
  EXPECT_TRUE(about->isVisible());
  EXPECT_EQ(about->windowTitle(), "软件版本");
  EXPECT_EQ(about->size(), QSize(360, 270));
  EXPECT_TRUE(about->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(about->CurrentVersion()->text(), "1.0.0");
  EXPECT_EQ(about->findChild<QLabel*>("SoftAuthor")->text(), "魔卡作者");
  EXPECT_FALSE(about->findChild<QLabel*>("SoftIcon")->pixmap().isNull());

  LinkLabel* mail = about->Email();
  EXPECT_EQ(mail->palette().color(QPalette::WindowText), QColor(Qt::black));
  QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
  QCoreApplication::sendEvent(mail, &enter);
  EXPECT_EQ(mail->palette().color(QPalette::WindowText), QColor(Qt::red));
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(mail, &leave);
  EXPECT_EQ(mail->palette().color(QPalette::WindowText), QColor(Qt::black));

  QTest::mouseClick(mail, Qt::LeftButton);
  QTest::mouseClick(about->Website(), Qt::LeftButton);
  Action("WebsiteAction")->trigger();
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_EQ(opened[0], QUrl("mailto:maker@example.org"));
  EXPECT_EQ(opened[1], QUrl("https://maker.example.org/"));
  EXPECT_EQ(opened[2], QUrl("https://maker.example.org/"));
}

TEST_F(MainWindowTest, TheWebPanesShowTheMakersPagesFetchedOffTheGuiThread) {
  server->ServeFile(
      "/card.html",
      "<html><body><p>魔卡广告</p><script>document.write('x')</script></body></html>");
  StartUp();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Part<WebPane>("AdvertPane")->IsLoading(); }, kWaitMs));
  EXPECT_TRUE(Part<WebPane>("AdvertPane")->toPlainText().contains("魔卡广告"));
  EXPECT_FALSE(Part<WebPane>("AdvertPane")->toPlainText().contains("document.write"));
}

TEST_F(MainWindowTest, WithoutATrayMinimisingKeepsTheWindowAndBalloonsShowInIt) {
  StartUp();
  ASSERT_FALSE(Only<TrayIcon>()->InTray());  // the offscreen desktop has none
  window->showMinimized();
  QCoreApplication::processEvents();
  EXPECT_TRUE(window->isVisible());
  window->showNormal();
  window->ShowTrayTip("Vandri提示", "[魔卡]需要输入验证码。");
  ASSERT_TRUE(QTest::qWaitFor([&] { return Only<InWindowNotice>()->isVisible(); }, kWaitMs));
  EXPECT_EQ(Only<TrayIcon>()->LastRoute(), TrayIcon::Route::kWindow);
  EXPECT_EQ(Only<InWindowNotice>()->Title(), "Vandri提示");
  EXPECT_EQ(Only<InWindowNotice>()->Text(), "[魔卡]需要输入验证码。");
}

TEST_F(MainWindowTest, ABossKeyWithoutGlobalKeysOrWithoutAKeyFailsWithItsMessage) {
  StartUp();
  EXPECT_FALSE(window->ArmBossKey(QKeyCombination(Qt::NoModifier, Qt::Key_unknown)));
  Dismiss("QQVandri提示您：请先设置老板键。");
  EXPECT_FALSE(window->ArmBossKey(QKeyCombination(Qt::ControlModifier, Qt::Key_F12)));
  QMessageBox* box = Message("QQVandri提示您：注册老板键失败，请重新设置后使用。");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->windowTitle(), "友情提示");
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(BossKey::ModifierFlags(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier), 7);
  EXPECT_EQ(BossKey::ModifierFlags(Qt::ControlModifier), 2);
}

}  // namespace
}  // namespace vandri::app::test
