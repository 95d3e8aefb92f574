// Under a real X server with a tray host (scripts/test starts Xvfb and trayer).
#include <QGuiApplication>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QTest>

#include "WindowFixture.h"
#include "app/platform/BossKey.h"
#include "app/platform/TrayIcon.h"

namespace vandri::app::test {
namespace {

class X11Desktop : public WindowFixture {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X server";
  }
  // A key as the X server's keyboard presses it.
  static void Press(const QString& keys) {
    QProcess xdotool;
    xdotool.start("xdotool", {"key", "--clearmodifiers", keys});
    ASSERT_TRUE(xdotool.waitForFinished(5000));
    ASSERT_EQ(xdotool.exitCode(), 0);
  }
  QWidget* Balloon() const {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->isVisible() && QString(top->metaObject()->className()) == "QBalloonTip") return top;
    }
    return nullptr;
  }
};

TEST_F(X11Desktop, TheTrayTakesTheMinimisedWindowWithABalloonAndADoubleClickBringsItBack) {
  StartUp();
  ASSERT_TRUE(QTest::qWaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, kWaitMs));
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->SysTray()->InTray(); }, kWaitMs));
  window->showMinimized();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, kWaitMs));
  EXPECT_EQ(window->SysTray()->LastRoute(), TrayIcon::Route::kTray);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Balloon() != nullptr; }, kWaitMs));
  SaveScreenshot(*Balloon(), "tray-balloon");
  EXPECT_TRUE(window->SysTray()->Icon()->isVisible());

  emit window->SysTray()->Icon()->activated(QSystemTrayIcon::DoubleClick);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->isVisible() && !window->isMinimized(); }, kWaitMs));
}

TEST_F(X11Desktop, TheBossKeyHidesWindowAndTrayAndOnlyItsExactKeyBringsThemBack) {
  StartUp();
  ASSERT_TRUE(window->isVisible());
  ASSERT_TRUE(window->ArmBossKey(QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_F12)));
  EXPECT_FALSE(window->isVisible());
  EXPECT_FALSE(window->SysTray()->IsShown());
  EXPECT_FALSE(window->SysTray()->Icon()->isVisible());

  // A second key of the test's own marks when the X server has delivered what came before.
  BossKey marker;
  bool marked = false;
  QObject::connect(&marker, &BossKey::Pressed, [&] { marked = true; });
  ASSERT_EQ(marker.Arm(QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_F11)),
            BossKey::Outcome::kArmed);
  Press("ctrl+shift+alt+F12");
  Press("ctrl+alt+F11");
  ASSERT_TRUE(QTest::qWaitFor([&] { return marked; }, kWaitMs));
  EXPECT_FALSE(window->isVisible());  // other modifiers: still hidden
  EXPECT_TRUE(window->HotKey()->IsArmed());

  Press("ctrl+alt+F12");
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->isVisible(); }, kWaitMs));
  EXPECT_TRUE(window->SysTray()->IsShown());
  EXPECT_FALSE(window->HotKey()->IsArmed());  // the key is released after use
}

}  // namespace
}  // namespace vandri::app::test
