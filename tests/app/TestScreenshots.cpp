#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "WindowFixture.h"
#include "app/TFormLogin.h"
#include "app/TFormUpdate.h"
#include "app/TFormVersion.h"
#include "app/WebPane.h"

namespace vandri::app::test {
namespace {

// A caption drawn with the missing-glyph box would come out as the same picture for every
// character; two different captions of one length must differ.
bool RendersChinese(QWidget& parent) {
  QLabel a("魔法卡片", &parent);
  QLabel b("炼卡进度", &parent);
  a.adjustSize();
  b.adjustSize();
  return a.grab().toImage() != b.grab().toImage();
}

using Screenshots = WindowFixture;

TEST_F(Screenshots, TheMainWindowTheLoginDialogTheUpdateDialogAndTheAboutBox) {
  TFormLogin& login = OpenLogin();
  EXPECT_TRUE(RendersChinese(*window));
  window->AddLog("2023/11/15 06:13:20 [魔卡]读取主人信息完毕。");
  window->ShowStatus("读取主人信息完毕.");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Pages().CardWeb->IsLoading(); }, kWaitMs));
  SaveScreenshot(*window, "main-window");
  login.QQUser()->setEditText("10002");
  login.QQUserExit();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !login.IsChecking(); }, kWaitMs));
  SaveScreenshot(login, "login-dialog");

  window->Menu().SoftVersion->trigger();
  auto* about = window->findChild<TFormVersion*>();
  ASSERT_NE(about, nullptr);
  SaveScreenshot(*about, "about-box");

  ServeManifest(
      "<soft><FileVer>1.0.1</FileVer><FileUrl>QQVandri_1.0.1.zip</FileUrl>"
      "<FileOther>1</FileOther></soft>");
  StartUp();
  auto* update = window->findChild<TFormUpdate*>();
  ASSERT_NE(update, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !update->UpdateWeb()->IsLoading(); }, kWaitMs));
  SaveScreenshot(*update, "update-dialog");
}

}  // namespace
}  // namespace vandri::app::test
