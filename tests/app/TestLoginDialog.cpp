/*
 * Exercises the login dialog against the simulated login service. It covers digit-only number
 * entry, the check that runs when the number field is left, the validation messages, captcha
 * handling, and what a successful or failed login passes to the main window. The fixture's
 * Dialog() opens the dialog on first use and caches the pointer, while Check() and Focus()
 * reproduce how a user leaves or enters the number field. Requests are counted from the server
 * journal's paths, so each test can assert how many /check, /getimage and /login requests were
 * made. Remembered accounts are written or read through AccountsFile in the test's data directory.
 */
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <variant>

#include "WindowFixture.h"
#include "app/dialogs/LoginDialog.h"
#include "core/session/AccountsFile.h"
#include "core/session/QQDigest.h"

namespace vandri::app::test {
namespace {

class LoginDialogTest : public WindowFixture {
 protected:
  // Opens the dialog on first use and then reuses it; a test that opens another dialog itself must
  // store it in dialog, as the Enter-or-click test does, or later calls reach the old pointer.
  LoginDialog& Dialog() {
    if (dialog == nullptr) dialog = &OpenLogin();
    return *dialog;
  }
  // The number typed and the field left for the password, and the check that this runs.
  void Check(const std::string& qq) {
    // The number field gets focus first, so that moving the focus to the password afterwards
    // counts as leaving it.
    Focus(Dialog().QqBox());
    Dialog().QqBox()->setEditText(QString::fromStdString(qq));
    // A focus change with a tab reason is enough to start the check, which must already be running
    // right after it and is then awaited to its end.
    Dialog().PasswordEdit()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(Dialog().IsChecking());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Dialog().IsChecking(); }, kWaitMs));
  }
  // The dialog active and the keyboard focus on `widget`, as a click into it leaves them.
  void Focus(QWidget* widget) {
    // Activation comes first because QApplication::focusWidget reports only a widget inside the
    // active window, so the assertion below would fail on an inactive dialog.
    Activate(Dialog());
    widget->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), widget);
  }
  static void Activate(QWidget& top) {
    // activateWindow only requests activation, so the wait lasts until the application actually
    // reports the window as active.
    top.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &top; }, kWaitMs));
  }
  int Count(const std::string& path) const {
    // Counts exact matches among the journal's paths; for example, paths {"/check", "/login",
    // "/check"} give Count("/check") == 2.
    int n = 0;
    for (const std::string& p : JournalPaths()) n += p == path;
    return n;
  }
  LoginDialog* dialog = nullptr;
};

TEST_F(LoginDialogTest, OnlyDigitsCanBeTypedIntoTheNumber) {
  // Keys go where the keyboard focus is: the combo box, which hands them to its line edit.
  Focus(Dialog().QqBox());
  QLineEdit* field = Dialog().QqBox()->lineEdit();
  // Keys go one at a time: of "1a0b0c0-1 2" only the six digits are kept, giving 100012, while the
  // letters, the minus sign and the space are dropped.
  QTest::keyClicks(QApplication::focusWidget(), "1a0b0c0-1 2");
  EXPECT_EQ(field->text(), "100012");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
  EXPECT_EQ(field->text(), "10001");
  QTest::keyClicks(QApplication::focusWidget(), "9876543");
  // From "10001" the field takes six digits of "9876543" to reach eleven, and the final 3 is
  // dropped.
  EXPECT_EQ(field->text(), "10001987654") << "at most eleven digits";
  EXPECT_EQ(Dialog().windowTitle(), "QQ魔法Vandri - 用户登录");
  EXPECT_TRUE(Dialog().PlayCardCheck()->isChecked());
  EXPECT_FALSE(Dialog().findChild<QCheckBox*>("CheckCar")->isVisible());
  EXPECT_FALSE(Dialog().findChild<QCheckBox*>("CheckClothe")->isEnabled());
}

TEST_F(LoginDialogTest, APastedTextWithLettersIsRefusedWhole) {
  Focus(Dialog().QqBox());
  // Each paste is taken whole or not at all: the first has letters, the second a trailing space,
  // and the third has twelve digits, one over the limit. The field is cleared before each paste,
  // so a refused paste leaves an empty text.
  for (const char* pasted : {"qq10001x", "10001 ", "123456789012"}) {
    SCOPED_TRACE(pasted);
    Dialog().QqBox()->clearEditText();
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Dialog().QqBox()->currentText(), "");
  }
  QGuiApplication::clipboard()->setText("10001");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Dialog().QqBox()->currentText(), "10001");
}

TEST_F(LoginDialogTest, LeavingTheNumberFieldRunsTheCheckButLeavingTheWindowDoesNot) {
  // Each way out of the field, after a trip to another window that must not count.
  const std::pair<const char*, std::function<void(LoginDialog&)>> ways[] = {
      {"Tab", [](LoginDialog&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }},
      {"click on the password",
       [](LoginDialog& d) { QTest::mouseClick(d.PasswordEdit(), Qt::LeftButton); }},
      {"click on 记住帐号",
       [](LoginDialog& d) { QTest::mouseClick(d.RememberQqCheck(), Qt::LeftButton); }},
  };
  // A plain top-level widget stands for another program's window; leaving for it and coming back
  // must not count as leaving the number field.
  QWidget elsewhere;
  elsewhere.setWindowTitle("another program");
  elsewhere.resize(100, 100);
  for (const auto& [way, leave] : ways) {
    SCOPED_TRACE(way);
    // The journal is cleared each round, so Count below sees only this round's check.
    server->ClearJournal();
    Focus(Dialog().QqBox());
    Dialog().QqBox()->clearEditText();
    QTest::keyClicks(QApplication::focusWidget(), "10001");

    elsewhere.show();
    Activate(elsewhere);
    Activate(Dialog());
    elsewhere.hide();
    // After the round trip, no check has started and the focus is back in the number field.
    EXPECT_FALSE(Dialog().IsChecking());
    EXPECT_EQ(QApplication::focusWidget(), Dialog().QqBox());

    leave(Dialog());
    EXPECT_TRUE(Dialog().IsChecking());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Dialog().IsChecking(); }, kWaitMs));
    // Exactly one check per way out, so the trip to the other window added none.
    EXPECT_EQ(Count("/check"), 1);
  }
}

TEST_F(LoginDialogTest, TheThreeValidationsShowTheirMessagesAndPutTheFocusBack) {
  // Each case breaks one rule while the others hold: "1234" fails where "12345" passes, "short"
  // fails where "sixsix" passes, and "ABC" fails where "ABCD" passes. The last value is the index
  // into expected below of the widget that must get the focus back.
  const std::tuple<const char*, const char*, const char*, const char*, int> cases[] = {
      {"1234", "secret1", "ABCD", "QQVandri提醒您:QQ号码格式错误。", 0},
      {"12345", "short", "ABCD", "QQVandri提醒您:QQ密码格式错误。", 1},
      {"12345", "sixsix", "ABC", "QQVandri提醒您:随机码错误。", 2},
  };
  for (const auto& [qq, password, code, message, focus] : cases) {
    SCOPED_TRACE(message);
    Dialog().QqBox()->setEditText(qq);
    Dialog().PasswordEdit()->setText(password);
    Dialog().CodeEdit()->setText(code);
    Dialog().OnLoginClicked();
    QMessageBox* box = Message(message);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), "提示");
    QTest::mouseClick(box->buttons().first(), Qt::LeftButton);
    QWidget* expected[] = {Dialog().QqBox(), Dialog().PasswordEdit(), Dialog().CodeEdit()};
    QWidget* has = Dialog().focusWidget();  // the offscreen desktop activates no window
    // The focus may land on the combo box's inner line edit, so a focus widget whose parent is the
    // expected widget also counts.
    EXPECT_TRUE(has == expected[focus] ||
                (has != nullptr && has->parentWidget() == expected[focus]))
        << (has ? has->objectName().toStdString() : "none");
  }
  // None of the three invalid forms reached the login service.
  EXPECT_EQ(Count("/login"), 0);
}

// The dialog keeps its box about the missing code; the window's log and status bar say which
// address did not answer, and why.
TEST_F(LoginDialogTest, ALoginServiceThatRefusesTheConnectionIsNamedInTheLogAndTheStatusBar) {
  // The login host points at a port where the connection is refused; Check still waits until the
  // failed check has ended.
  context.hosts.loginHost = "http://127.0.0.1:1";
  Check("10001");
  EXPECT_EQ(Part<QLabel>("SysStatusPanel1")->text(), "登录服务器无应答：127.0.0.1:1");
  const QString log = Part<QPlainTextEdit>("LogView")->toPlainText();
  EXPECT_TRUE(
      log.contains("[系统]登录服务器http://127.0.0.1:1/check没有应答（hosts.json的loginHost）"
                   "：HTTP transfer failed: "))
      << log.toStdString();
  // The failed check filled in no code, so a login with a valid password stops at the code
  // validation.
  Dialog().PasswordEdit()->setText("secret1");
  Dialog().OnLoginClicked();
  ASSERT_NE(Message("QQVandri提醒您:随机码错误。"), nullptr);
  SaveScreenshot(*window, "login_service_unanswered");
}

TEST_F(LoginDialogTest, ANumberWithLettersAroundFiveDigitsIsRefused) {
  // The whole field must be the number: letters around five digits never reach a login URL.
  Dialog().QqBox()->setEditText("qq10001x");
  Dialog().PasswordEdit()->setText("vandri01");
  Dialog().CodeEdit()->setText("ABCD");
  Dialog().OnLoginClicked();
  EXPECT_NE(Message("QQVandri提醒您:QQ号码格式错误。"), nullptr);
  // The refusal comes before any request, so the dialog never enters its logging-in state.
  EXPECT_FALSE(Dialog().IsLoggingIn());
  EXPECT_EQ(Count("/login"), 0);
}

TEST_F(LoginDialogTest, ACheckAnswerOfZeroFillsTheCodeAndAsksForNoPicture) {
  // For 10001 the check's answer brings the code itself: the field is filled and locked, and no
  // picture is fetched.
  Check("10001");
  EXPECT_FALSE(Dialog().CodeEdit()->isEnabled());
  EXPECT_EQ(Dialog().CodeEdit()->text().size(), 4);
  EXPECT_TRUE(Dialog().CodeEdit()->text().startsWith('!'));  // the practice server's own code
  EXPECT_EQ(Count("/check"), 1);
  EXPECT_EQ(Count("/getimage"), 0);
  EXPECT_TRUE(Dialog().CodeImage()->pixmap().isNull());
}

TEST_F(LoginDialogTest, Account10002GetsACaptchaPicture) {
  // For 10002 the check asks for a picture: the code field stays empty and enabled for typing, and
  // one /getimage request fetches the picture.
  Check("10002");
  EXPECT_TRUE(Dialog().CodeEdit()->isEnabled());
  EXPECT_TRUE(Dialog().CodeEdit()->text().isEmpty());
  EXPECT_EQ(Count("/getimage"), 1);
  EXPECT_FALSE(Dialog().CodeImage()->pixmap().isNull());
  EXPECT_EQ(Dialog().CodeImage()->pixmap().width(), 120);
}

TEST_F(LoginDialogTest, AWrongPasswordShowsTheServicesMessageAndKeepsTheDialog) {
  Check("10001");
  Dialog().PasswordEdit()->setText("not-the-password");
  // A real click, so the button shows its busy caption and stays disabled until the service
  // answers; once the message is dismissed, the button is back.
  QTest::mouseClick(Dialog().LoginButton(), Qt::LeftButton);
  EXPECT_EQ(Dialog().LoginButton()->text(), "登录中..");
  EXPECT_FALSE(Dialog().LoginButton()->isEnabled());
  Dismiss("QQVandri提醒您:您输入的帐号或密码不正确，请重新输入。");
  EXPECT_EQ(Dialog().LoginButton()->text(), "登录");
  EXPECT_TRUE(Dialog().LoginButton()->isEnabled());
  EXPECT_TRUE(Dialog().isVisible());
  EXPECT_FALSE(LoggedIn());
  // A failed login hands nothing to the window.
  EXPECT_TRUE(handedOver.empty());
}

TEST_F(LoginDialogTest, ASuccessfulLoginHandsNumberAndCookieToTheWindowAndSavesTheAccount) {
  // The dialog is opened first, so that both remember boxes are ticked before SignIn.
  Dialog();
  Dialog().RememberQqCheck()->setChecked(true);
  Dialog().RememberPasswordCheck()->setChecked(true);
  SignIn("10001", "vandri01");
  EXPECT_TRUE(LoggedIn());
  EXPECT_EQ(Part<QLabel>("UserQQ")->text(), "10001");
  ASSERT_EQ(handedOver.size(), 1u);
  EXPECT_EQ(handedOver[0].first, "10001");
  EXPECT_NE(handedOver[0].second.find("skey="), std::string::npos);
  ASSERT_EQ(engines.size(), 1u);
  EXPECT_TRUE(engines[0]->IsPaused());
  EXPECT_EQ(engines[0]->starts, 0);
  // After the login, the dialog is no longer among the window's children.
  EXPECT_EQ(window->findChild<LoginDialog*>(), nullptr);  // released after use

  AccountsFile accounts(data.path());
  EXPECT_EQ(accounts.ListedAccounts(), std::vector<std::string>{"10001"});
  const auto saved = accounts.Load("10001");
  // Both the loaded entry and its digest must be present, and what is stored is QQPassDigest of
  // the password rather than the password itself.
  ASSERT_TRUE(saved && saved->digest);
  EXPECT_EQ(*saved->digest, QQPassDigest("vandri01"));

  // The next dialog lists the account and puts its digest back; the digest signs in as it is.
  window->OpenLogin();
  auto* again = window->findChild<LoginDialog*>();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->QqBox()->itemText(0), "10001");
  again->QqBox()->setEditText("10001");
  // Calling QQUserExit directly acts as leaving the number field: it puts the remembered digest
  // into the password field and starts the check.
  again->QQUserExit();
  EXPECT_EQ(again->PasswordEdit()->text().toStdString(), QQPassDigest("vandri01"));
  EXPECT_TRUE(again->RememberPasswordCheck()->isChecked());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !again->IsChecking(); }, kWaitMs));
  // The same account signs in again, so the existing engine is expected to receive a NewCookie
  // while handedOver stays at one.
  QTest::mouseClick(again->LoginButton(), Qt::LeftButton);
  // The account signed in already plays on; its engine takes the new session.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !engines[0]->posted.empty(); }, kWaitMs));
  // The last posted command must be a NewCookie whose cookie carries an skey.
  const auto* session = std::get_if<commands::NewCookie>(&engines[0]->posted.back());
  ASSERT_NE(session, nullptr);
  EXPECT_NE(session->cookie.find("skey="), std::string::npos);
  EXPECT_EQ(handedOver.size(), 1u);
}

// The file lists 10002, then 10001, then an account not to be listed: the dialog opens on 10001
// with its password in and its check done, so that "登录" alone signs it in.
TEST_F(LoginDialogTest, TheDialogOpensOnTheAccountRememberedLast) {
  AccountsFile accounts(data.path());
  accounts.Save("10002", true, true, "vandri02");
  accounts.Save("10001", true, true, "vandri01");
  // 10005 is saved with both flags false and is not among the two entries listed; the dialog opens
  // on 10001, the last account saved with them.
  accounts.Save("10005", false, false, "");
  LoginDialog& login = Dialog();
  ASSERT_EQ(login.QqBox()->count(), 2);
  EXPECT_EQ(login.QqBox()->currentText(), "10001");
  EXPECT_EQ(login.PasswordEdit()->text().toStdString(), QQPassDigest("vandri01"));
  EXPECT_TRUE(login.RememberQqCheck()->isChecked());
  EXPECT_TRUE(login.RememberPasswordCheck()->isChecked());
  // The check runs on its own when the dialog opens on a remembered account, and once it has ended
  // the code field is filled, so the login button alone is enough.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !login.IsChecking(); }, kWaitMs));
  EXPECT_FALSE(login.CodeEdit()->text().isEmpty());
  QTest::mouseClick(login.LoginButton(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return handedOver.size() == 1; }, kWaitMs));
  EXPECT_EQ(handedOver[0].first, "10001");
}

// A number typed into the dialog as it opens replaces the one it opened on.
TEST_F(LoginDialogTest, ANumberTypedOverTheRememberedOneReplacesIt) {
  // A remembered 10001 is in the number field when the dialog opens.
  AccountsFile(data.path()).Save("10001", true, false, "");
  Activate(Dialog());
  ASSERT_TRUE(QApplication::focusWidget() == Dialog().QqBox() ||
              QApplication::focusWidget() == Dialog().QqBox()->lineEdit());
  // The typed keys replace the remembered number, giving 10002 rather than 10001 with digits
  // appended.
  QTest::keyClicks(QApplication::focusWidget(), "10002");
  EXPECT_EQ(Dialog().QqBox()->currentText(), "10002");
}

TEST_F(LoginDialogTest, AClickThatLeavesTheNumberWaitsForItsCheck) {
  Dialog().QqBox()->setEditText("10001");
  // QQUserExit starts the check, which is still running when login is clicked.
  Dialog().QQUserExit();
  Dialog().PasswordEdit()->setText("vandri01");
  ASSERT_TRUE(Dialog().IsChecking());
  Dialog().OnLoginClicked();  // the check is still under way: its code is not there yet
  // No code error appears: the login is held until the check brings its code, and then goes
  // through.
  EXPECT_EQ(Message("QQVandri提醒您:随机码错误。"), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return handedOver.size() == 1; }, kWaitMs));
}

TEST_F(LoginDialogTest, NumberTabPasswordAndEnterOrAClickSignInWhileTheCheckIsUnderWay) {
  // Typed faster than the check answers: the login waits for the code the check brings.
  const std::pair<const char*, std::function<void(LoginDialog&)>> finishes[] = {
      {"Enter", [](LoginDialog&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }},
      {"click on 登录", [](LoginDialog& d) { QTest::mouseClick(d.LoginButton(), Qt::LeftButton); }},
  };
  for (const auto& [finish, press] : finishes) {
    SCOPED_TRACE(finish);
    handedOver.clear();
    // After the first round the dialog has closed. Signing out makes 10001 sign in anew and
    // produce a fresh handover, and the new dialog's pointer replaces the cached one.
    if (dialog != nullptr) {  // the second time: the dialog of the menu's "用户登录"
      Action("SignOutAction")->trigger();  // so that the number signs in anew
      window->OpenLogin();
      dialog = window->findChild<LoginDialog*>();
      ASSERT_NE(dialog, nullptr);
    }
    Focus(Dialog().QqBox());
    server->ClearJournal();
    QTest::keyClicks(QApplication::focusWidget(), "10001");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), Dialog().PasswordEdit());
    QTest::keyClicks(QApplication::focusWidget(), "vandri01");
    ASSERT_TRUE(Dialog().IsChecking());
    press(Dialog());
    ASSERT_TRUE(QTest::qWaitFor([&] { return handedOver.size() == 1; }, kWaitMs));
    EXPECT_EQ(handedOver[0].first, "10001");
    // Exactly one check and then one login, so the login waited rather than failing or checking
    // again.
    EXPECT_EQ(JournalPaths(), (std::vector<std::string>{"/check", "/login"}));
  }
}

TEST_F(LoginDialogTest, WithoutTheCardGameNoEngineIsMade) {
  Dialog().PlayCardCheck()->setChecked(false);
  SignIn("10001", "vandri01");
  EXPECT_TRUE(LoggedIn());
  EXPECT_TRUE(engines.empty());
  // The card game's page, the first of GameTabs, is hidden as well.
  EXPECT_FALSE(Part<QTabWidget>("GameTabs")->isTabVisible(0));
}

TEST_F(LoginDialogTest, CancelChangesNothingAndTheTimerDoesNotFireAgain) {
  QTest::mouseClick(Dialog().findChild<QPushButton*>("ButtonCancel"), Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(window->findChild<LoginDialog*>(), nullptr);
  EXPECT_FALSE(LoggedIn());
  // The login timer stays inactive after the cancel.
  EXPECT_FALSE(Part<QTimer>("LoginTimer")->isActive());
}

TEST_F(LoginDialogTest, ThePracticeModeListsItsAccountsWithALineOfPasswords) {
  // The context is set before Dialog() first opens the dialog, so the offered accounts and the
  // note are in place when it is built.
  context.offeredAccounts = {"10001", "10002"};
  context.accountsNote = "练习服务器帐号与密码： 10001 / vandri01 10002 / vandri02";
  EXPECT_EQ(Dialog().QqBox()->count(), 2);
  EXPECT_EQ(Dialog().QqBox()->itemText(1), "10002");
  auto* note = Dialog().findChild<QLabel*>("AccountsNote");
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(note->text().contains("vandri02"));
}

}  // namespace
}  // namespace vandri::app::test
