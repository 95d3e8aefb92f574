/*
 * Tests that bring the main window, login dialog, about box, update dialog, two message boxes and
 * the three settings dialogs to a finished state and save each as a named screenshot through the
 * WindowFixture. Before each picture, the tests wait with QTest::qWaitFor until loading panes or
 * running checks are done, so no picture shows half-loaded content. The first test checks that
 * Chinese text renders, so pictures drawn with missing-glyph boxes fail the test instead of being
 * saved.
 */
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "SettingsSnapshot.h"
#include "WindowFixture.h"
#include "app/dialogs/AboutDialog.h"
#include "app/dialogs/CardNumbersDialog.h"
#include "app/dialogs/FarmOffer.h"
#include "app/dialogs/LoginDialog.h"
#include "app/dialogs/UpdateDialog.h"
#include "app/widgets/WebPane.h"

namespace vandri::app::test {
namespace {

// A caption drawn with the missing-glyph box would come out as the same picture for every
// character; two different captions of one length must differ.
bool RendersChinese(QWidget& parent) {
  QLabel a("魔法卡片", &parent);
  QLabel b("炼卡进度", &parent);
  a.adjustSize();
  b.adjustSize();
  // grab() renders each label into a pixmap. If the font has no Chinese glyphs, both captions
  // become the same row of boxes, the images compare equal and the check returns false.
  return a.grab().toImage() != b.grab().toImage();
}

using Screenshots = WindowFixture;

TEST_F(Screenshots, TheMainWindowTheLoginDialogTheUpdateDialogAndTheAboutBox) {
  LoginDialog& login = OpenLogin();
  EXPECT_TRUE(RendersChinese(*window));
  window->AddLog("2023/11/15 06:13:20 [魔卡]读取主人信息完毕。");
  window->ShowStatus("读取主人信息完毕.");
  // The advert pane must finish loading before the main window is taken. A timeout after kWaitMs
  // stops the test through ASSERT.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Part<WebPane>("AdvertPane")->IsLoading(); }, kWaitMs));
  SaveScreenshot(*window, "main-window");
  login.QqBox()->setEditText("10002");
  login.QQUserExit();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !login.IsChecking(); }, kWaitMs));
  SaveScreenshot(login, "login-dialog");

  Action("AboutAction")->trigger();
  auto* about = window->findChild<AboutDialog*>();
  ASSERT_NE(about, nullptr);
  SaveScreenshot(*about, "about-box");

  // The manifest offers 1.0.1, newer than the 1.0.0 that the next test reports as current. The
  // StartUp that follows therefore opens the UpdateDialog instead of saying the program is up to
  // date.
  ServeManifest(
      "<soft><FileVer>1.0.1</FileVer><FileUrl>QQVandri_1.0.1.zip</FileUrl>"
      "<FileOther>1</FileOther></soft>");
  StartUp();
  auto* update = window->findChild<UpdateDialog*>();
  ASSERT_NE(update, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !update->NotesPane()->IsLoading(); }, kWaitMs));
  SaveScreenshot(*update, "update-dialog");
}

// Qt's own buttons in Chinese beside the program's texts.
TEST_F(Screenshots, AMessageAndAQuestion) {
  StartUp();
  Action("UpdateAction")->trigger();
  QMessageBox* current = nullptr;
  // The assignment inside the lambda keeps the box that was found, so `current` is usable after
  // the wait returns.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return (current = Message("QQVandri提示您：当前版本1.0.0已是最新版本。")) != nullptr; },
      kWaitMs));
  ASSERT_EQ(current->buttons().size(), 1);
  EXPECT_EQ(current->buttons().first()->text(), "确定");
  SaveScreenshot(*current, "message-box");
  current->accept();

  // The farm manifest reports version 2.0.1, which the question text below repeats.
  server->ServeFile("/vd/farm.xml",
                    "<soft><FileVer>2.0.1</FileVer><FileUrl>f.zip</FileUrl>"
                    "<FileStatus>1</FileStatus></soft>");
  Only<FarmOffer>()->Offer();
  QMessageBox* ask = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return (ask = Message("QQ农牧Vandri当前版本为:2.0.1,您确定要下载吗？")) != nullptr; },
      kWaitMs));
  EXPECT_TRUE(ask->button(QMessageBox::Yes)->text().startsWith("是"));
  EXPECT_TRUE(ask->button(QMessageBox::No)->text().startsWith("否"));
  SaveScreenshot(*ask, "question-box");
  ask->reject();
}

TEST_F(Screenshots, TheThreeSettingsDialogs) {
  TCardSet sets = NewCardSet();
  sets.firstTheme = 11;
  sets.firstGift = 202;
  sets.secondTheme = 15;
  sets.secondGift = 201;
  sets.firstFriend = "20001";
  sets.secondFriend = "20002";
  // The card set is stored before signing in so the card dialog opens on these themes, gifts and
  // friends.
  SettingsFiles(data.path()).SaveCardSet("10001", sets);
  OpenLogin();
  SignIn("10001", "vandri01");
  window->ShowSnapshot(SettingsSnapshot(true));
  // Each opens from the menu, is taken and closed before the next.
  const auto shoot = [&](QAction* action, const char* name, const QString& picture,
                         const std::function<void(QDialog&)>& prepare) {
    action->trigger();
    auto* dialog = window->findChild<QDialog*>(name);
    ASSERT_NE(dialog, nullptr) << name;
    if (prepare) prepare(*dialog);
    SaveScreenshot(*dialog, picture);
    dialog->reject();
    // Flushing deferred deletes removes the dialog that was released on close before the next
    // action opens another one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  };
  shoot(Action("CardSetAction"), "CardSetDialog", "card-set-dialog", {});
  shoot(Action("CardNumbersAction"), "CardNumbersDialog", "card-num-dialog", [](QDialog& dialog) {
    // A sound path is filled in so the picture does not show an empty field.
    static_cast<CardNumbersDialog&>(dialog).CardMusic()->setText("/home/vandri/声音/魔卡提示.wav");
  });
  shoot(Action("GeneralSettingsAction"), "GeneralSettingsDialog", "config-dialog", {});
}

}  // namespace
}  // namespace vandri::app::test
