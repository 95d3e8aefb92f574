#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "WindowFixture.h"
#include "app/dialogs/LoginDialog.h"
#include "app/main/AppOptions.h"
#include "app/main/Program.h"
#include "app/main/QtTranslations.h"

namespace vandri::app::test {
namespace {

TEST(AppOptions, TheCommandLineTakesHomePracticeAccountsHelpAndVersion) {
  const AppOptions all =
      ParseAppOptions({"--home", "/tmp/x", "--practice", "--accounts", "3", "--help", "--version"});
  EXPECT_EQ(all.home, "/tmp/x");
  EXPECT_TRUE(all.practice && all.help && all.version);
  EXPECT_EQ(all.practiceAccounts, 3);
  EXPECT_EQ(ParseAppOptions({"--home=/d"}).home, "/d");
  const AppOptions none = ParseAppOptions({});
  EXPECT_FALSE(none.practice || none.home || none.practiceAccounts);
  for (const std::vector<std::string>& bad : {std::vector<std::string>{"--home"},
                                              {"--home="},
                                              {"--verbose"},
                                              {"run"},
                                              {"--accounts", "3"},
                                              {"--practice", "--accounts", "0"},
                                              {"--practice", "--accounts", "x"},
                                              {"--practice", "--accounts", "501"}}) {
    EXPECT_THROW(ParseAppOptions(bad), UsageError) << bad.front();
  }
}

TEST(AppOptions, ThePracticeNoteListsAFewAccountsWhole) {
  EXPECT_EQ(PracticeAccountsNote({"10001 / vandri01", "10002 / vandri02"}),
            "练习服务器帐号与密码： 10001 / vandri01 10002 / vandri02");
  std::vector<std::string> many;
  for (int n = 1; n <= 50; ++n) {
    many.push_back(std::to_string(10000 + n) + " / p" + std::to_string(n));
  }
  EXPECT_EQ(PracticeAccountsNote(many),
            "练习服务器帐号与密码： 10001 / p1 10002 / p2 … 10050 / p50（共50个）");
  many.resize(3);
  EXPECT_EQ(PracticeAccountsNote(many), "练习服务器帐号与密码： 10001 / p1 10002 / p2 10003 / p3");
}

TEST(QtTexts, AChineseSystemKeepsItsChineseAndAnyOtherGetsSimplifiedChinese) {
  const std::pair<const char*, const char*> cases[] = {
      {"zh_CN", "zh_CN"}, {"zh_TW", "zh_TW"}, {"en_US", "zh_CN"},
      {"C", "zh_CN"},     {"de_DE", "zh_CN"},
  };
  for (const auto& [system, chosen] : cases) {
    EXPECT_EQ(QtTextsLocale(QLocale(system)).name(), QString(chosen)) << system;
  }
}

// The program's message boxes are Chinese to their buttons (the test program installs Qt's
// texts as the program does).
TEST(QtTexts, TheStandardButtonsReadInChinese) {
  QMessageBox notice(QMessageBox::Information, "提示", "QQVandri提示您：请先设置老板键。",
                     QMessageBox::Ok);
  EXPECT_EQ(notice.button(QMessageBox::Ok)->text(), "确定");
  QMessageBox question(QMessageBox::Question, "提示", "?", QMessageBox::Yes | QMessageBox::No);
  EXPECT_TRUE(question.button(QMessageBox::Yes)->text().startsWith("是"));
  EXPECT_TRUE(question.button(QMessageBox::No)->text().startsWith("否"));
}

TEST(PracticeMode, TheProgramPlaysItsOwnPracticeServerAndOffersItsAccounts) {
  TempFolder home;
  AppOptions options;
  options.home = home.path().string();
  options.practice = true;
  Program program(*qobject_cast<QApplication*>(QCoreApplication::instance()), options);
  const AppContext& context = program.Context();
  EXPECT_EQ(context.dataFolder, home.path() / "practice");
  EXPECT_TRUE(context.hosts.loginHost.starts_with("http://127.0.0.1:"));
  EXPECT_EQ(context.hosts.gameCgiHost, context.hosts.loginHost);
  EXPECT_EQ(context.hosts.makerApiHost, context.hosts.loginHost);
  EXPECT_EQ(context.offeredAccounts, (std::vector<std::string>{"10001", "10002"}));

  LoginDialog* login = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return (login = program.Window().findChild<LoginDialog*>()) != nullptr; }, kWaitMs));
  EXPECT_TRUE(program.Window().isVisible());
  EXPECT_EQ(login->QqBox()->count(), 2);
  const auto* note = login->findChild<QLabel*>("AccountsNote");
  ASSERT_NE(note, nullptr);
  // Each pair held together by no-break spaces.
  EXPECT_TRUE(note->text().contains(QString::fromUtf8("10001\u00A0/\u00A0vandri01")))
      << note->text().toStdString();
}

}  // namespace
}  // namespace vandri::app::test
