// Under a real X server with a tray host (scripts/test starts Xvfb and trayer).
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <QGuiApplication>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTest>

#include "WindowFixture.h"
#include "app/platform/BossKey.h"
#include "app/platform/TrayIcon.h"
#include "core/settings/SettingsFiles.h"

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
  // A click of `button` through the X server's pointer.
  static void Click(QPoint at, int button) {
    QProcess xdotool;
    xdotool.start("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y()),
                              "click", QString::number(button)});
    ASSERT_TRUE(xdotool.waitForFinished(5000));
    ASSERT_EQ(xdotool.exitCode(), 0);
  }
  QPoint IconCentre() const {
    const QRect icon = Only<TrayIcon>()->Icon()->geometry();
    EXPECT_FALSE(icon.isEmpty());
    return icon.center();
  }
  // The tray's menu opened by a right click on the icon, and `entry` clicked in it.
  void ChooseInTrayMenu(const char* entry, const QString& screenshot = {}) {
    QMenu* menu = Part<QMenu>("TrayMenu");
    ASSERT_NO_FATAL_FAILURE(Click(IconCentre(), 3));
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, kWaitMs)) << "no menu";
    if (!screenshot.isEmpty()) SaveScreenshot(*menu, screenshot);
    const QRect at = menu->actionGeometry(Action(entry));
    ASSERT_NO_FATAL_FAILURE(Click(menu->mapToGlobal(at.center()), 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->isVisible(); }, kWaitMs));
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
  ASSERT_TRUE(QTest::qWaitFor([&] { return Only<TrayIcon>()->InTray(); }, kWaitMs));
  window->showMinimized();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, kWaitMs));
  EXPECT_EQ(Only<TrayIcon>()->LastRoute(), TrayIcon::Route::kTray);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Balloon() != nullptr; }, kWaitMs));
  SaveScreenshot(*Balloon(), "tray-balloon");
  EXPECT_TRUE(Only<TrayIcon>()->Icon()->isVisible());

  // A real double click on the icon that the tray host shows.
  const QRect icon = Only<TrayIcon>()->Icon()->geometry();
  ASSERT_FALSE(icon.isEmpty());
  QProcess xdotool;
  xdotool.start("xdotool", {"mousemove", QString::number(icon.center().x()),
                            QString::number(icon.center().y()), "click", "--repeat", "2", "--delay",
                            "80", "1"});
  ASSERT_TRUE(xdotool.waitForFinished(5000));
  ASSERT_EQ(xdotool.exitCode(), 0);
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return window->isVisible() && !window->isMinimized(); }, kWaitMs));
}

// Real clicks on the icon: the left button alone brings the window back, the right one opens the
// menu, whose "开始" and "停止" act on the account shown and whose "退出" ends the program.
TEST_F(X11Desktop, OneClickOnTheIconShowsTheWindowAndItsMenuStartsStopsAndQuits) {
  const SettingsFiles files(data.path());
  files.SaveCardSet("10001", TCardSet{});
  files.SaveCardNum("10001", TCardNum{});
  OpenLogin();
  ASSERT_NO_FATAL_FAILURE(SignIn("10001", "vandri01"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Only<TrayIcon>()->InTray(); }, kWaitMs));
  window->showMinimized();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, kWaitMs));
  // Gone as after its ten seconds: a click on the icon while it shows counts as one on it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Balloon() != nullptr; }, kWaitMs));
  Balloon()->hide();
  ASSERT_NO_FATAL_FAILURE(Click(IconCentre(), 1));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return window->isVisible() && !window->isMinimized(); }, kWaitMs));

  QPushButton* start = Part<QPushButton>("StartButton");
  ASSERT_NO_FATAL_FAILURE(ChooseInTrayMenu("TrayStartAction", "tray-menu"));
  EXPECT_EQ(engines[0]->starts, 1);
  EXPECT_EQ(start->text(), "停止");
  ASSERT_NO_FATAL_FAILURE(ChooseInTrayMenu("TrayStartAction", "tray-menu-running"));
  EXPECT_EQ(engines[0]->stops, 1);
  EXPECT_EQ(start->text(), "开始");
  ASSERT_NO_FATAL_FAILURE(ChooseInTrayMenu("TrayQuitAction"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, kWaitMs));
}

TEST_F(X11Desktop, TheBossKeyHidesWindowAndTrayAndOnlyItsExactKeyBringsThemBack) {
  StartUp();
  ASSERT_TRUE(window->isVisible());
  ASSERT_TRUE(
      window->ArmBossKey(QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_B)));
  EXPECT_FALSE(window->isVisible());
  EXPECT_FALSE(Only<TrayIcon>()->IsShown());
  EXPECT_FALSE(Only<TrayIcon>()->Icon()->isVisible());

  // Ctrl+Alt+F<n> would switch the server's virtual terminal, so the keys are letters.
  // A second key of the test's own marks when the X server has delivered what came before.
  BossKey marker;
  bool marked = false;
  QObject::connect(&marker, &BossKey::Pressed, [&] { marked = true; });
  ASSERT_EQ(marker.Arm(QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_M)),
            BossKey::Outcome::kArmed);
  Press("ctrl+shift+alt+b");
  Press("ctrl+alt+m");
  ASSERT_TRUE(QTest::qWaitFor([&] { return marked; }, kWaitMs));
  EXPECT_FALSE(window->isVisible());  // other modifiers: still hidden
  EXPECT_TRUE(Only<BossKey>()->IsArmed());

  Press("ctrl+alt+b");
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->isVisible(); }, kWaitMs));
  EXPECT_TRUE(Only<TrayIcon>()->IsShown());
  EXPECT_FALSE(Only<BossKey>()->IsArmed());  // the key is released after use
}

TEST_F(X11Desktop, AKeyThatAnotherProgramHoldsFailsWithTheRegistrationMessage) {
  StartUp();
  // Another client of the same server takes Ctrl+Alt+K first.
  std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> other(xcb_connect(nullptr, nullptr),
                                                                     xcb_disconnect);
  ASSERT_EQ(xcb_connection_has_error(other.get()), 0);
  std::unique_ptr<xcb_key_symbols_t, decltype(&xcb_key_symbols_free)> symbols(
      xcb_key_symbols_alloc(other.get()), xcb_key_symbols_free);
  std::unique_ptr<xcb_keycode_t, decltype(&free)> code(
      xcb_key_symbols_get_keycode(symbols.get(), 'k'), free);
  ASSERT_TRUE(code);
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other.get())).data->root;
  xcb_generic_error_t* error = xcb_request_check(
      other.get(), xcb_grab_key_checked(other.get(), 1, root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1,
                                        code.get()[0], XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
  ASSERT_EQ(error, nullptr);

  EXPECT_FALSE(
      window->ArmBossKey(QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_K)));
  Dismiss("QQVandri提示您：注册老板键失败，请重新设置后使用。");
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(Only<TrayIcon>()->IsShown());
  EXPECT_FALSE(Only<BossKey>()->IsArmed());
}

}  // namespace
}  // namespace vandri::app::test
