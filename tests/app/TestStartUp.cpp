/*
 * Tests the start-up path of the main window: a version check reads a manifest served by the
 * fixture's server and either arms a single-shot 500 ms timer that opens the login dialog, or
 * shows an update dialog whose cancel ends the program. Each test sets what the check reads with
 * ServeManifest, ServeFile or AddFault, runs it through StartUp, OpenLogin or the "UpdateAction"
 * menu entry, and finds or closes the resulting message boxes with Message and Dismiss. The
 * fixture's `ended` flag tells whether the program was told to end. Later tests cover unreadable
 * manifests, an unreachable host, the FileOther flag, downloads into the data folder's downloads
 * and the sibling offer of FarmOffer.
 */
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "WindowFixture.h"
#include "app/dialogs/FarmOffer.h"
#include "app/dialogs/LoginDialog.h"
#include "app/dialogs/UpdateDialog.h"
#include "core/session/AtomicFile.h"
#include "core/update/MakerFiles.h"

namespace vandri::app::test {
namespace {

// Shown as a message only when the check is asked from the menu; at start-up a failed check leaves
// just the status text and log line below.
const QString kUnreadable = "QQVandri提示您：获取软件更新源失败。";
const QString kUpToDate = "QQVandri提示您：当前版本1.0.0已是最新版本。";
const QString kSkippedStatus = "获取软件更新源失败，跳过检测";
const QString kSkippedLine = "[系统]获取软件更新源失败，本次跳过更新检测";

// The XML the check reads: FileVer is compared with the running 1.0.0, FileUrl is the download's
// path and FileOther "1" shows the sibling entries. Manifest("1.0.1", "a.zip", "1") gives
// <FileVer>1.0.1</FileVer><FileUrl>a.zip</FileUrl><FileOther>1</FileOther> inside <soft>.
std::string Manifest(const std::string& version, const std::string& url, const std::string& other) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soft><FileVer>" + version +
         "</FileVer><FileUrl>" + url + "</FileUrl><FileOther>" + other + "</FileOther></soft>";
}

using StartUpCheck = WindowFixture;

TEST_F(StartUpCheck, ACurrentManifestOpensTheLoginDialogOnceAboutHalfASecondLater) {
  MakeWindow();
  window->StartUp();
  EXPECT_FALSE(window->isVisible());  // not before the check has passed
  QWidget* busy = nullptr;
  // The busy window counts only if it is visible, so one left hidden from an earlier check does
  // not pass.
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->objectName() == "BusyWindow" && top->isVisible()) busy = top;
  }
  EXPECT_NE(busy, nullptr) << "a small window says that the check runs";
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->isVisible(); }, kWaitMs));
  // Timed from when the window is first seen visible, after the timer has already started; this is
  // why the bound below is 400, not 500, leaving room for the polling delay.
  QElapsedTimer shown;
  shown.start();
  EXPECT_TRUE(Part<QTimer>("LoginTimer")->isActive());
  EXPECT_TRUE(Part<QTimer>("LoginTimer")->isSingleShot());
  EXPECT_EQ(Part<QTimer>("LoginTimer")->interval(), 500);
  EXPECT_EQ(window->findChild<LoginDialog*>(), nullptr);

  ASSERT_TRUE(
      QTest::qWaitFor([&] { return window->findChild<LoginDialog*>() != nullptr; }, kWaitMs));
  EXPECT_GE(shown.elapsed(), 400);
  EXPECT_FALSE(Part<QTimer>("LoginTimer")->isActive());  // it fired once and is gone
  // Exactly one dialog shows that the timer was not armed twice.
  EXPECT_EQ(window->findChildren<LoginDialog*>().size(), 1);
  EXPECT_TRUE(window->findChild<LoginDialog*>()->isVisible());
  EXPECT_FALSE(ended);
}

TEST_F(StartUpCheck, CheckingAgainFromTheMenuReArmsTheLoginOnlyWhileNobodyIsSignedIn) {
  LoginDialog& first = OpenLogin();
  // With the first login cancelled, a later login can only come from the re-armed timer.
  QTest::mouseClick(first.findChild<QPushButton*>("ButtonCancel"), Qt::LeftButton);
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return window->findChild<LoginDialog*>() == nullptr; }, kWaitMs));
  Action("UpdateAction")->trigger();
  // Asked, the check says that the version is current; the login waits until that is read.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Message(kUpToDate) != nullptr; }, kWaitMs));
  EXPECT_EQ(Message(kUpToDate)->windowTitle(), "提示");
  // While the "current version" message is up, the timer stays idle; dismissing it arms the timer,
  // and the login opens.
  EXPECT_FALSE(Part<QTimer>("LoginTimer")->isActive());
  EXPECT_EQ(window->findChild<LoginDialog*>(), nullptr);
  Dismiss(kUpToDate);
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return window->findChild<LoginDialog*>() != nullptr; }, kWaitMs));

  SignIn("10001", "vandri01");
  Action("UpdateAction")->trigger();
  // Signed in, the check still runs and reports, but the timer is not armed again (checked after
  // the dismissal).
  ASSERT_TRUE(QTest::qWaitFor([&] { return !CheckingUpdate(); }, kWaitMs));
  Dismiss(kUpToDate);
  EXPECT_FALSE(Part<QTimer>("LoginTimer")->isActive());

  // A version published meanwhile ends the running program through the update dialog.
  ServeManifest(Manifest("1.0.1", "QQVandri_1.0.1.zip", "1"));
  Action("UpdateAction")->trigger();
  UpdateDialog* update = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return (update = window->findChild<UpdateDialog*>()) != nullptr; }, kWaitMs));
  QTest::mouseClick(update->CancelButton(), Qt::LeftButton);
  EXPECT_TRUE(ended);
}

// The lines of the log pane that begin (after their time stamp) with `start`.
int LogLinesStartingWith(const MainWindow& window, const QString& start) {
  int count = 0;
  // section(' ', 2) keeps the text from the third space-separated field on, so a line "a b
  // [系统]获取..." is tested from "[系统]".
  const QStringList lines = window.findChild<QPlainTextEdit*>("LogView")->toPlainText().split('\n');
  for (const QString& line : lines) {
    if (line.section(' ', 2).startsWith(start)) ++count;
  }
  return count;
}

// A manifest that cannot be read is skipped, not fatal: one line in the log, the status bar
// says so, no message holds the player up, and the login opens as after a current one.
TEST_F(StartUpCheck, AnUnreadableManifestIsLoggedAndTheLoginStillOpens) {
  // Not XML at all, a manifest with no FileOther, and a FileUrl of only "../": each counts as
  // unreadable.
  const std::string cases[] = {
      "this is no XML",
      "<soft><FileVer>1.0.0</FileVer><FileUrl>a.zip</FileUrl></soft>",
      Manifest("1.0.0", "../", "1"),
  };
  for (const std::string& body : cases) {
    SCOPED_TRACE(body);
    ServeManifest(body);
    // Reset for each case so an end caused by an earlier case cannot pass or fail this one.
    ended = false;
    LoginDialog& login = OpenLogin();
    EXPECT_TRUE(login.isVisible());
    EXPECT_EQ(Part<QLabel>("SysStatusPanel1")->text(), kSkippedStatus);
    EXPECT_EQ(LogLinesStartingWith(*window, kSkippedLine), 1);
    EXPECT_EQ(Message(kUnreadable), nullptr);
    // An unreadable manifest never shows the sibling entries, whatever it holds.
    EXPECT_FALSE(Part<QWidget>("MenuRightEnd")->isVisible());
    EXPECT_FALSE(ended);
  }
}

// The maker's site down while the game is up: the player signs in and plays.
TEST_F(StartUpCheck, AnUnreachableUpdateHostStillLeadsToTheLoginAndTheGame) {
  // Port 1 on the loopback address, where the connection is expected to fail, so the check cannot
  // reach the host.
  context.hosts.makerApiHost = "http://127.0.0.1:1";
  LoginDialog& login = OpenLogin();
  EXPECT_TRUE(login.isVisible());
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(Part<QLabel>("SysStatusPanel1")->text(), kSkippedStatus);
  EXPECT_EQ(LogLinesStartingWith(*window, kSkippedLine), 1);
  EXPECT_EQ(Message(kUnreadable), nullptr);
  SignIn("10001", "vandri01");
  EXPECT_TRUE(LoggedIn());
  EXPECT_FALSE(ended);

  // Asked from the menu, the failure is told in a message too, and the program goes on.
  Action("UpdateAction")->trigger();
  Dismiss(kUnreadable);
  // The log line is written on both checks, at start-up and from the menu, so the count goes from
  // 1 to 2.
  EXPECT_EQ(LogLinesStartingWith(*window, kSkippedLine), 2);
  EXPECT_FALSE(ended);
  EXPECT_TRUE(window->isVisible());
}

TEST_F(StartUpCheck, ANewerOrOtherVersionForcesTheUpdateDialogAndCancelEndsTheProgram) {
  // An older version and "1.0.0 " with a trailing space force the update just as a newer one does:
  // only an exact match with the running "1.0.0" passes.
  for (const char* version : {"1.0.1", "0.9.9", "1.0.0 "}) {
    SCOPED_TRACE(version);
    ServeManifest(Manifest(version, "QQVandri_new.zip", "1"));
    ended = false;
    StartUp();
    UpdateDialog* update = window->findChild<UpdateDialog*>();
    ASSERT_NE(update, nullptr);
    EXPECT_TRUE(update->isVisible());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(update->windowTitle(), "软件更新");
    EXPECT_EQ(update->CurrentVersion()->text(), "1.0.0");
    // The label shows the served text unchanged, trailing space included.
    EXPECT_EQ(update->NewVersionLabel()->text(), QString(version));
    EXPECT_FALSE(update->DownloadProgress()->isVisible());
    QTest::mouseClick(update->CancelButton(), Qt::LeftButton);
    EXPECT_TRUE(ended);
    // Cancelling before the download leaves no file behind.
    EXPECT_FALSE(std::filesystem::exists(context.DownloadFolder() / "QQVandri_new.zip"));
    EXPECT_FALSE(window->isVisible());
  }
}

TEST_F(StartUpCheck, FileOtherShowsOrHidesTheSiblingEntriesAndANestedVersionIsRead) {
  // FileOther "0" hides the entries and "1" shows them. The third case has tags in upper and lower
  // case, nested inside other elements, and is still read as a current version with FileOther "1".
  const std::pair<std::string, bool> cases[] = {
      {Manifest("1.0.0", "a.zip", "0"), false},
      {Manifest("1.0.0", "a.zip", "1"), true},
      {"<soft><a><b><FILEVER>1.0.0</FILEVER></b></a><fileurl>a.zip</fileurl>"
       "<c><FileOther>1</FileOther></c></soft>",
       true},
  };
  for (const auto& [body, shown] : cases) {
    SCOPED_TRACE(body);
    ServeManifest(body);
    StartUp();
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(Part<QWidget>("MenuRightEnd")->isVisible(), shown);
    EXPECT_EQ(Part<QLabel>("OtherSoftwareLabel")->isVisible(), shown);
    // The label is shown but never enabled, in every case.
    EXPECT_FALSE(Part<QLabel>("OtherSoftwareLabel")->isEnabled());
  }
}

// The names in a folder, sorted; none for a folder that is not there.
std::vector<std::string> Names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  // The error_code overloads make a missing folder yield an empty list rather than throw, and the
  // loop stops at the first error.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    names.push_back(it->path().filename().string());
  // Sorted so that comparisons do not depend on the order the directory lists its entries.
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(StartUpCheck, ADownloadLandsInTheDownloadsUnderTheLastComponent) {
  ServeManifest(Manifest("1.0.1", "../sub/QQVandri_1.0.1.zip", "1"));
  // libcurl resolves the dot segment of "/vd/../sub/..." before it asks.
  const std::string payload(300000, 'z');
  server->ServeFile("/sub/QQVandri_1.0.1.zip", payload);
  StartUp();
  UpdateDialog* update = window->findChild<UpdateDialog*>();
  ASSERT_NE(update, nullptr);
  QTest::mouseClick(update->DownloadButton(), Qt::LeftButton);
  // During the download, Cancel is disabled, so the update cannot be abandoned halfway.
  EXPECT_FALSE(update->CancelButton()->isEnabled());
  EXPECT_TRUE(update->DownloadProgress()->isVisible());
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return Message("QQVandri提示:软件更新成功。") != nullptr; }, kWaitMs));
  EXPECT_GT(update->DownloadProgress()->maximum(), 0);
  // At the end the bar is full: its value equals a maximum above zero.
  EXPECT_EQ(update->DownloadProgress()->value(), update->DownloadProgress()->maximum());
  Dismiss("QQVandri提示:软件更新成功。");
  EXPECT_EQ(ReadWholeFile(context.DownloadFolder() / "QQVandri_1.0.1.zip"), payload);
  // Only the last component of "../sub/QQVandri_1.0.1.zip" names the file; the "sub" part creates
  // no folder, neither in the downloads nor in the data folder.
  EXPECT_EQ(Names(context.DownloadFolder()), std::vector<std::string>{"QQVandri_1.0.1.zip"});
  EXPECT_FALSE(std::filesystem::exists(data.path() / "sub"));
  EXPECT_TRUE(ended);
}

TEST_F(StartUpCheck, AFailedDownloadLeavesNoFileOfTheRealNameAndNoSuccessMessage) {
  ServeManifest(Manifest("1.0.1", "QQVandri_1.0.1.zip", "1"));
  server->ServeFile("/vd/QQVandri_1.0.1.zip", std::string(300000, 'z'));
  // The dropped transfer must yield the failure message, and the program ends when that message is
  // closed.
  server->AddFault("/vd/QQVandri_1.0.1.zip", sim::Fault(sim::FaultKind::kDrop));
  StartUp();
  UpdateDialog* update = window->findChild<UpdateDialog*>();
  ASSERT_NE(update, nullptr);
  QTest::mouseClick(update->DownloadButton(), Qt::LeftButton);
  QMessageBox* failure = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return (failure = Message("QQVandri提示:软件更新源错误，请稍候再试。")) != nullptr; },
      kWaitMs));
  EXPECT_EQ(Message("QQVandri提示:软件更新成功。"), nullptr);
  EXPECT_EQ(failure->windowTitle(), "提示");
  // Neither the real name nor any partial file is left in the downloads.
  EXPECT_TRUE(Names(context.DownloadFolder()).empty());  // neither the file nor a part of it
  QTest::mouseClick(failure->buttons().first(), Qt::LeftButton);
  EXPECT_TRUE(ended);
}

TEST_F(StartUpCheck, TheSiblingOfferHasItsThreeOutcomes) {
  StartUp();
  const auto offer = [&](const QString& expected) {
    Only<FarmOffer>()->Offer();
    Dismiss(expected);
  };
  // With FileStatus 0, the offer only says the product is in development, and nothing is
  // downloaded.
  server->ServeFile("/vd/farm.xml",
                    "<soft><FileVer>2.0.1</FileVer><FileUrl>f.zip</FileUrl>"
                    "<FileStatus>0</FileStatus></soft>");
  offer("QQVandri提醒您：QQ农牧Vandri正在开发中。");
  server->ServeFile("/vd/farm.xml", "not a manifest");
  offer("QQVandri提示您：获取软件源失败。");

  server->ServeFile("/vd/farm.xml",
                    "<soft><FileVer>2.0.1</FileVer><FileUrl>x/f.zip</FileUrl>"
                    "<FileStatus>1</FileStatus></soft>");
  // The offer's FileUrl "x/f.zip" is fetched from under /vd/ and saved as f.zip, its last
  // component.
  server->ServeFile("/vd/x/f.zip", "farm");
  Only<FarmOffer>()->Offer();
  QMessageBox* ask = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return (ask = Message("QQ农牧Vandri当前版本为:2.0.1,您确定要下载吗？")) != nullptr; },
      kWaitMs));
  QTest::mouseClick(ask->button(QMessageBox::Yes), Qt::LeftButton);
  Dismiss("QQ农牧Vandri提醒你：QQ农牧Vandri下载完毕");
  EXPECT_EQ(ReadWholeFile(context.DownloadFolder() / "f.zip"), "farm");

  // Removed so that the failed attempt below is judged on an empty folder.
  std::filesystem::remove(context.DownloadFolder() / "f.zip");
  server->AddFault("/vd/x/f.zip", sim::Fault(sim::FaultKind::kDrop));
  Only<FarmOffer>()->Offer();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return (ask = Message("QQ农牧Vandri当前版本为:2.0.1,您确定要下载吗？")) != nullptr; },
      kWaitMs));
  QTest::mouseClick(ask->button(QMessageBox::Yes), Qt::LeftButton);
  Dismiss("QQ农牧Vandri提醒您：QQ农牧Vandri源文件不存在。");
  EXPECT_TRUE(Names(context.DownloadFolder()).empty());
  EXPECT_FALSE(ended);  // the program goes on in every case
}

// The practice server's own maker files, a published version and the sibling product: both
// land in the data folder's downloads, the dialogs say where before and after, and a file of
// the user's of that name stays as it was.
TEST_F(StartUpCheck, TheMakersFilesLandInTheDataFoldersDownloadsBesideTheUsersOwn) {
  const std::filesystem::path downloads = data.path() / "downloads";
  const QString folderText = "下载位置：" + QString::fromStdString(downloads.string());
  std::filesystem::create_directories(downloads);
  // The user's own file already holds the name the sibling download would take.
  WriteFileAtomically(downloads / "QQFarmVandri_2.0.1.zip", "the user's own");

  StartUp();
  Only<FarmOffer>()->Offer();
  QMessageBox* ask = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return (ask = Message("QQ农牧Vandri当前版本为:2.0.1,您确定要下载吗？")) != nullptr; },
      kWaitMs));
  EXPECT_EQ(ask->informativeText(), folderText);
  QTest::mouseClick(ask->button(QMessageBox::Yes), Qt::LeftButton);
  QMessageBox* done = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return (done = Message("QQ农牧Vandri提醒你：QQ农牧Vandri下载完毕")) != nullptr; },
      kWaitMs));
  // Rather than overwrite the user's file, the download takes the name with " (2)" before the
  // extension, and the message says so.
  const std::filesystem::path numbered = downloads / "QQFarmVandri_2.0.1 (2).zip";
  EXPECT_EQ(done->informativeText(), "文件已保存为：" + QString::fromStdString(numbered.string()) +
                                         "\n（QQFarmVandri_2.0.1.zip已存在，原文件未改动）");
  QTest::mouseClick(done->buttons().first(), Qt::LeftButton);
  EXPECT_EQ(ReadWholeFile(downloads / "QQFarmVandri_2.0.1.zip"), "the user's own");
  EXPECT_EQ(ReadWholeFile(numbered), "PK practice download of QQFarmVandri_2.0.1.zip");

  // A newer version on the practice server makes the next StartUp show the update dialog.
  server->SetManifestVersion("1.0.1");
  StartUp();
  UpdateDialog* update = window->findChild<UpdateDialog*>();
  ASSERT_NE(update, nullptr);
  EXPECT_EQ(update->DownloadFolderLabel()->text(), folderText);
  EXPECT_TRUE(update->DownloadFolderLabel()->isVisible());
  SaveScreenshot(*update, "update-dialog-downloads");
  QTest::mouseClick(update->DownloadButton(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return (done = Message("QQVandri提示:软件更新成功。")) != nullptr; }, kWaitMs));
  // The saved name is not built from the served version 1.0.1; it is the name the practice server
  // gives the file.
  const std::filesystem::path file = downloads / "QQVandri_1.0.0.zip";
  EXPECT_EQ(done->informativeText(), "文件已保存为：" + QString::fromStdString(file.string()));
  SaveScreenshot(*done, "update-downloaded-message");
  QTest::mouseClick(done->buttons().first(), Qt::LeftButton);
  EXPECT_EQ(ReadWholeFile(file), "PK practice download of QQVandri_1.0.0.zip");
  // The user's file unchanged, the numbered sibling download, and the update itself: nothing else
  // was written.
  EXPECT_EQ(Names(downloads),
            (std::vector<std::string>{"QQFarmVandri_2.0.1 (2).zip", "QQFarmVandri_2.0.1.zip",
                                      "QQVandri_1.0.0.zip"}));
  EXPECT_TRUE(ended);
}

}  // namespace
}  // namespace vandri::app::test
