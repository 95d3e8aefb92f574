#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTest>

#include "WindowFixture.h"
#include "app/dialogs/LoginDialog.h"
#include "app/main/AppOptions.h"
#include "app/main/Program.h"

namespace vandri::app::test {
namespace {

TEST(AppOptions, TheCommandLineTakesHomePracticeHelpAndVersion) {
  const AppOptions all = ParseAppOptions({"--home", "/tmp/x", "--practice", "--help", "--version"});
  EXPECT_EQ(all.home, "/tmp/x");
  EXPECT_TRUE(all.practice && all.help && all.version);
  EXPECT_EQ(ParseAppOptions({"--home=/d"}).home, "/d");
  EXPECT_FALSE(ParseAppOptions({}).practice);
  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"--home"}, {"--home="}, {"--verbose"}, {"run"}}) {
    EXPECT_THROW(ParseAppOptions(bad), UsageError) << bad.front();
  }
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
  EXPECT_TRUE(note->text().contains("10001 / vandri01"));
}

}  // namespace
}  // namespace vandri::app::test
