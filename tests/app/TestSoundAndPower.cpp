#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

#include "WindowFixture.h"
#include "app/main/CardEngine.h"
#include "app/main/QtHost.h"
#include "app/platform/SoundPlayer.h"
#include "app/platform/SystemPower.h"
#include "core/session/AtomicFile.h"

namespace vandri::app::test {
namespace {

TEST(SoundPlayer, AFileThatCannotBePlayedIsLeftAloneWithOneLogLine) {
  TempFolder folder;
  const std::filesystem::path notWav = folder.path() / "提示.wav";
  WriteFileAtomically(notWav, "this is no sound");
  const QString missing = QString::fromStdString((folder.path() / "none.wav").string());
  const QString broken = QString::fromStdString(notWav.string());
  for (const QString& path : {missing, broken}) {
    SCOPED_TRACE(path.toStdString());
    std::vector<QString> lines;
    SoundPlayer player([&](const QString& line) { lines.push_back(line); });
    QSignalSpy failed(&player, &SoundPlayer::Failed);
    player.Play(path);  // returns at once
    ASSERT_TRUE(failed.count() > 0 || failed.wait(kWaitMs));
    EXPECT_EQ(lines, std::vector<QString>({"[系统]魔卡声音无法播放：" + path}));
  }
  std::vector<QString> lines;
  SoundPlayer player([&](const QString& line) { lines.push_back(line); });
  player.Play("");  // no sound chosen: nothing to say
  EXPECT_TRUE(lines.empty());
}

using EngineSound = WindowFixture;

// The engine's sound request reaches the window's player: a file that is not there says so in
// the log pane.
TEST_F(EngineSound, TheEnginesSoundIsPlayedByTheWindow) {
  realEngine = true;
  OpenLogin();
  SignIn("10001", "vandri01");
  auto* engine = dynamic_cast<CardEngine*>(LiveEngine());
  ASSERT_NE(engine, nullptr);
  const std::string missing = (data.path() / "没有.wav").string();
  engine->Host().PlaySound(missing);
  const QString line = "[系统]魔卡声音无法播放：" + QString::fromStdString(missing);
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return Part<QPlainTextEdit>("LogView")->toPlainText().contains(line); }, kWaitMs));
}

// Power-off routed where it can only be refused: a bus that is not there and a fallback that
// fails or does not exist. Nothing here can reach the system's logind.
TEST(SystemPower, ARefusalLeavesTheProgramRunningWithOneLogLine) {
  const QStringList fallbacks[] = {{"false"}, {"/nonexistent/vandri-no-such-program"}, {}};
  for (const QStringList& fallback : fallbacks) {
    SCOPED_TRACE(fallback.join(" ").toStdString());
    std::vector<QString> lines;
    int closed = 0;
    SystemPower power([&] { ++closed; }, [&](const QString& line) { lines.push_back(line); },
                      PowerRoute{QDBusConnection::connectToBus(
                                     QStringLiteral("unix:path=/nonexistent/vandri-bus"),
                                     QStringLiteral("vandri-test-bus")),
                                 QStringLiteral("org.vandri.test.NoLogind"), fallback});
    QSignalSpy refused(&power, &SystemPower::Refused);
    power.PowerOff();
    ASSERT_TRUE(refused.count() > 0 || refused.wait(kWaitMs));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].startsWith("[系统]系统拒绝关机，程序继续运行。"));
    EXPECT_EQ(closed, 0);
    QDBusConnection::disconnectFromBus(QStringLiteral("vandri-test-bus"));
  }
  int closed = 0;
  SystemPower power([&] { ++closed; }, {},
                    PowerRoute{QDBusConnection(QStringLiteral("unused")), QString(), {}});
  power.CloseProgram();
  EXPECT_EQ(closed, 1);
}

}  // namespace
}  // namespace vandri::app::test
