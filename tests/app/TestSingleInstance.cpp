// One program per data folder: the built program started as a process of its own beside this
// one, which holds a folder the way a first program does.
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include "WindowFixture.h"
#include "app/platform/SingleInstance.h"

namespace vandri::app::test {
namespace {

// The window program on `home`, in its practice mode, off the screen.
void StartProgram(QProcess& program, const std::filesystem::path& home) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  program.setProcessEnvironment(environment);
  program.setProcessChannelMode(QProcess::MergedChannels);
  program.start(VANDRI_EXE, {"--practice", "--home", QString::fromStdString(home.string())});
  ASSERT_TRUE(program.waitForStarted(5000));
}

// The process that holds the folder's lock, 0 when none does.
qint64 LockOwner(const std::filesystem::path& folder) {
  QLockFile lock(QString::fromStdString((folder / "vandri.lock").string()));
  qint64 pid = 0;
  QString host;
  QString application;
  return lock.getLockInfo(&pid, &host, &application) ? pid : 0;
}

// The program on `home`, once it holds the folder.
void StartHolding(QProcess& program, const std::filesystem::path& home) {
  ASSERT_NO_FATAL_FAILURE(StartProgram(program, home));
  ASSERT_TRUE(QTest::qWaitFor([&] { return LockOwner(home / "practice") == program.processId(); },
                              kWaitMs));
}

void Stop(QProcess& program) {
  program.terminate();
  if (!program.waitForFinished(5000)) program.kill();
  program.waitForFinished(5000);
}

TEST(SingleInstance, OneFolderHasOneNameWhateverItsSpelling) {
  TempFolder home;
  std::filesystem::create_directories(home.path() / "a");
  const QString name = SingleInstance::SocketName(home.path() / "a");
  EXPECT_EQ(SingleInstance::SocketName(home.path() / "a/"), name);
  EXPECT_EQ(SingleInstance::SocketName(home.path() / "a/../a"), name);
  std::filesystem::create_directory_symlink(home.path() / "a", home.path() / "link");
  EXPECT_EQ(SingleInstance::SocketName(home.path() / "link"), name);
  EXPECT_NE(SingleInstance::SocketName(home.path() / "b"), name);
  EXPECT_TRUE(name.startsWith("vandri-"));
}

// A second start on the folder that this test holds asks for the window and ends at once; a
// start on another folder runs beside it.
TEST(SingleInstance, ASecondStartAsksTheFirstForItsWindowAndEndsAndAnotherFolderRunsBeside) {
  TempFolder home;
  const std::filesystem::path folder = home.path() / "practice";
  SingleInstance first(folder);
  ASSERT_TRUE(first.IsFirst());
  EXPECT_EQ(LockOwner(folder), QCoreApplication::applicationPid());
  QSignalSpy raised(&first, &SingleInstance::RaiseRequested);

  QProcess second;
  ASSERT_NO_FATAL_FAILURE(StartProgram(second, home.path()));
  // The events of this side run meanwhile: it is the one that answers.
  EXPECT_TRUE(QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 2000))
      << "the second start is still running";
  const QByteArray said = second.readAll();
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0) << said.constData();
  EXPECT_TRUE(said.contains("already running")) << said.constData();
  EXPECT_TRUE(QTest::qWaitFor([&] { return raised.count() > 0; }, kWaitMs));
  EXPECT_EQ(raised.count(), 1);

  TempFolder other;
  QProcess beside;
  ASSERT_NO_FATAL_FAILURE(StartHolding(beside, other.path()));
  EXPECT_EQ(beside.state(), QProcess::Running);
  EXPECT_EQ(LockOwner(folder), QCoreApplication::applicationPid());
  Stop(beside);
  EXPECT_EQ(raised.count(), 1);
}

// Two programs of their own on one folder: the later one ends, the first plays on.
TEST(SingleInstance, TwoProgramsOnOneFolderLeaveTheFirstRunning) {
  TempFolder home;
  QProcess first;
  ASSERT_NO_FATAL_FAILURE(StartHolding(first, home.path()));
  QProcess second;
  ASSERT_NO_FATAL_FAILURE(StartProgram(second, home.path()));
  EXPECT_TRUE(second.waitForFinished(2000)) << "the second start is still running";
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_TRUE(second.readAll().contains("already running"));
  EXPECT_EQ(first.state(), QProcess::Running);
  EXPECT_EQ(LockOwner(home.path() / "practice"), first.processId());
  Stop(first);
}

// A folder whose program died without a word is taken over by the next start.
TEST(SingleInstance, ALockLeftByAProgramThatIsGoneIsTakenOver) {
  TempFolder home;
  QProcess gone;
  ASSERT_NO_FATAL_FAILURE(StartHolding(gone, home.path()));
  gone.kill();
  ASSERT_TRUE(gone.waitForFinished(5000));
  ASSERT_TRUE(std::filesystem::exists(home.path() / "practice" / "vandri.lock"));
  SingleInstance next(home.path() / "practice");
  EXPECT_TRUE(next.IsFirst());
  EXPECT_EQ(LockOwner(home.path() / "practice"), QCoreApplication::applicationPid());
}

using RaisedWindow = WindowFixture;

TEST_F(RaisedWindow, ASecondStartBringsTheShownWindowBackButNotOneStillChecking) {
  MakeWindow();
  window->RaiseToFront();
  EXPECT_FALSE(window->isVisible()) << "shown before the update check passed";
  StartUp();
  window->showMinimized();
  ASSERT_TRUE(window->isMinimized());
  window->RaiseToFront();
  EXPECT_FALSE(window->isMinimized());
  EXPECT_TRUE(window->isVisible());
}

}  // namespace
}  // namespace vandri::app::test
