// The window with two accounts: the account bar, a page each, "添加帐号" and "退出帐号", the
// prompts in turn and the tray's tool tip.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QTableView>
#include <QTest>
#include <fstream>
#include <iterator>
#include <variant>

#include "WindowFixture.h"
#include "app/dialogs/CardNumbersDialog.h"
#include "app/dialogs/VerificationPrompt.h"
#include "app/main/AccountBar.h"
#include "app/main/CardPage.h"
#include "app/platform/InWindowNotice.h"
#include "app/platform/TrayIcon.h"
#include "core/ledger/AccountRecords.h"
#include "core/settings/SettingsFiles.h"

namespace vandri::app::test {
namespace {

class SeveralAccountsWindow : public WindowFixture {
 protected:
  // Two more demo accounts, 10003 and 10004, to sign in on the pages of the first two.
  SeveralAccountsWindow() : WindowFixture([](sim::SimOptions& options) { options.accounts = 4; }) {}
  void TwoSignedIn() {
    OpenLogin();
    SignIn("10001", "vandri01");
    ASSERT_FALSE(Bar()->isVisible()) << "one account: the window as it always was";
    Action("AddAccountAction")->trigger();
    SignIn("10002", "vandri02");
  }
  AccountBar* Bar() const { return Part<AccountBar>("AccountBar"); }
  CardPage* Shown() const {
    return qobject_cast<CardPage*>(Part<QStackedWidget>("AccountPages")->currentWidget());
  }
  template <class T>
  T* InShown(const QString& name) const {
    T* part = Shown()->findChild<T*>(name);
    EXPECT_NE(part, nullptr) << name.toStdString();
    return part;
  }
  void Choose(int account) {
    Bar()->setCurrentIndex(account);
    QCoreApplication::processEvents();
  }
  // A snapshot whose exchange box holds `rows` cards from `firstCard` on.
  static std::shared_ptr<const EngineSnapshot> Boxes(int firstCard, int rows) {
    auto box = std::make_shared<Table<TBoxSlot>>();
    for (int slot = 0; slot < rows; ++slot) {
      TBoxSlot entry{slot};
      entry.CardId = firstCard + slot;
      box->Append(entry);
    }
    auto snapshot = std::make_shared<EngineSnapshot>();
    snapshot->changebox = box;
    return snapshot;
  }
  VerificationPrompt* OpenPrompt() const {
    VerificationPrompt* shown = nullptr;
    int visible = 0;
    for (VerificationPrompt* prompt : window->findChildren<VerificationPrompt*>()) {
      if (prompt->isVisible()) {
        shown = prompt;
        ++visible;
      }
    }
    EXPECT_LE(visible, 1) << "more than one prompt at a time";
    return shown;
  }
  static int Count(const QString& text, const QString& part) {
    return static_cast<int>(text.count(part));
  }
  // Both accounts have read their state.
  void BothRead() {
    for (int account : {0, 1}) {
      Choose(account);
      QPlainTextEdit* log = InShown<QPlainTextEdit>("LogView");
      ASSERT_TRUE(QTest::qWaitFor(
          [&] { return log->toPlainText().contains("[魔卡]获取主人炼卡信息成功。"); }, kWaitMs));
    }
  }
  // The balloon last shown; the offscreen desktop has neither a tray nor notifications.
  std::pair<QString, QString> WaitForBalloon(const QString& text) const {
    InWindowNotice* notice = Only<InWindowNotice>();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return notice->isVisible() && notice->Text().contains(text); }, kWaitMs))
        << text.toStdString();
    return {notice->Title(), notice->Text()};
  }
};

// "用户登录" or "添加帐号" with the number of an account signed in already shows that account as
// it is, playing or paused, and the status bar says so; its engine takes the new session.
TEST_F(SeveralAccountsWindow, SigningInAnAccountAgainShowsItAsItIs) {
  const SettingsFiles files(data.path());
  files.SaveCardSet("10001", TCardSet{});
  files.SaveCardNum("10001", TCardNum{});
  ASSERT_NO_FATAL_FAILURE(TwoSignedIn());
  Choose(0);
  QTest::mouseClick(InShown<QPushButton>("StartButton"), Qt::LeftButton);
  ASSERT_EQ(engines[0]->starts, 1);
  const std::vector<RecordingEngine*> signedIn = engines;
  for (const auto& [entry, from, qq, password, index] :
       {std::tuple{"LoginAction", 1, "10001", "vandri01", 0},
        {"AddAccountAction", 1, "10001", "vandri01", 0},
        {"LoginAction", 0, "10002", "vandri02", 1},
        {"AddAccountAction", 0, "10002", "vandri02", 1}}) {
    SCOPED_TRACE(std::string(entry) + " " + qq);
    Choose(from);
    Action(entry)->trigger();
    ASSERT_NO_FATAL_FAILURE(SignIn(qq, password));
    EXPECT_EQ(engines, signedIn) << "signed in again";
    EXPECT_EQ(Bar()->count(), 2);
    EXPECT_EQ(Bar()->currentIndex(), index);
    EXPECT_EQ(InShown<QLabel>("UserQQ")->text(), qq);
    EXPECT_EQ(Part<QLabel>("SysStatusPanel1")->text(),
              QString("帐号%1已经登录，无需重复登录。").arg(qq));
    const auto& posted = signedIn[index]->posted;
    ASSERT_FALSE(posted.empty());
    ASSERT_TRUE(std::holds_alternative<commands::NewCookie>(posted.back()));
    EXPECT_FALSE(std::get<commands::NewCookie>(posted.back()).cookie.empty());
  }
  for (RecordingEngine* engine : signedIn) EXPECT_EQ(engine->quits, 0);
  EXPECT_EQ(engines[0]->stops, 0) << "the account that played was paused";
  Choose(0);
  EXPECT_EQ(InShown<QPushButton>("StartButton")->text(), "停止");
  EXPECT_EQ(Bar()->tabText(0), "10001");
  Choose(1);
  EXPECT_EQ(InShown<QPushButton>("StartButton")->text(), "开始");
  EXPECT_EQ(Bar()->tabText(1), "10002（已暂停）");
}

// Real engines. The question of the account not shown brings its page up behind the prompt, and
// the engine's balloons and the prompt's reminder name the account they are about.
TEST_F(SeveralAccountsWindow, APromptShowsItsAccountsPageAndTheBalloonsNameTheirAccount) {
  realEngine = true;
  TConfig balloons;
  balloons.trayBalloons = true;
  SettingsFiles(data.path()).SaveConfig("10001", balloons);
  ASSERT_NO_FATAL_FAILURE(TwoSignedIn());
  ASSERT_NO_FATAL_FAILURE(BothRead());
  Choose(0);
  EngineSession* first = LiveEngine();
  Choose(1);
  EngineSession* second = LiveEngine();

  server->AskForCode("10001");
  first->Post(commands::Refresh{});
  VerificationPrompt* prompt = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (prompt = OpenPrompt()) != nullptr; }, kWaitMs));
  EXPECT_EQ(prompt->windowTitle(), "验证码处理（10001）");
  EXPECT_EQ(Bar()->currentIndex(), 0);
  EXPECT_EQ(InShown<QLabel>("UserQQ")->text(), "10001");
  EXPECT_EQ(WaitForBalloon("需要输入验证码").first, "魔法Vandri提示（10001）");
  prompt->SysTimerTimer();  // a minute without an answer
  EXPECT_EQ(WaitForBalloon("请输入验证码。"),
            (std::pair<QString, QString>{"QQ魔法Vandri提示（10001）", "请输入验证码。"}));
  prompt->CodeEdit()->setText(QString::fromStdString(server->LastCaptchaCode()));
  QTest::mouseClick(prompt->OkButton(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return OpenPrompt() == nullptr; }, kWaitMs));

  server->EndSessionsOf("10002");
  second->Post(commands::Refresh{});
  EXPECT_EQ(WaitForBalloon("需要重新打开软件重新登录。").first, "魔法Vandri提示（10002）");
  EXPECT_EQ(Bar()->currentIndex(), 0) << "a balloon leaves the page shown";
}

TEST_F(SeveralAccountsWindow, AddAccountSignsASecondOneInAndEachKeepsItsPageAndSelection) {
  ASSERT_NO_FATAL_FAILURE(TwoSignedIn());
  ASSERT_EQ(engines.size(), 2u);
  EXPECT_EQ(engines[0]->quits, 0) << "the first account plays on";
  EXPECT_TRUE(Bar()->isVisible());
  ASSERT_EQ(Bar()->count(), 2);
  EXPECT_EQ(Bar()->tabText(0), "10001（已暂停）");
  EXPECT_EQ(Bar()->tabText(1), "10002（已暂停）");
  EXPECT_EQ(Bar()->currentIndex(), 1);
  EXPECT_EQ(InShown<QLabel>("UserQQ")->text(), "10002");
  EXPECT_EQ(LiveEngine(), engines[1]);

  window->ShowSnapshot(*engines[0], Boxes(1100, 40));
  window->ShowSnapshot(*engines[1], Boxes(2200, 30));
  window->AddLog(*engines[0], "2023/11/15 06:13:20 [魔卡]一号的一行");
  window->AddLog(*engines[1], "2023/11/15 06:13:20 [魔卡]二号的一行");

  QTableView* second = InShown<QTableView>("changebox");
  EXPECT_EQ(second->model()->rowCount(), 30);
  second->selectRow(4);
  second->verticalScrollBar()->setValue(second->verticalScrollBar()->maximum());
  const int secondScroll = second->verticalScrollBar()->value();
  Choose(0);
  EXPECT_EQ(InShown<QLabel>("UserQQ")->text(), "10001");
  QTableView* first = InShown<QTableView>("changebox");
  ASSERT_NE(first, second);
  EXPECT_EQ(first->model()->rowCount(), 40);
  first->selectRow(2);
  EXPECT_TRUE(InShown<QPlainTextEdit>("LogView")->toPlainText().contains("一号的一行"));
  EXPECT_FALSE(InShown<QPlainTextEdit>("LogView")->toPlainText().contains("二号的一行"));
  // The buttons act for the account shown.
  QTest::mouseClick(InShown<QPushButton>("StoreButton"), Qt::LeftButton);
  ASSERT_EQ(engines[0]->posted.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<commands::StoreTicked>(engines[0]->posted[0]));
  EXPECT_TRUE(engines[1]->posted.empty());

  Choose(1);
  EXPECT_EQ(InShown<QTableView>("changebox"), second);
  EXPECT_EQ(second->selectionModel()->currentIndex().row(), 4);
  EXPECT_EQ(second->verticalScrollBar()->value(), secondScroll);
  EXPECT_TRUE(InShown<QPlainTextEdit>("LogView")->toPlainText().contains("二号的一行"));
  Choose(0);
  EXPECT_EQ(first->selectionModel()->currentIndex().row(), 2);
  EXPECT_EQ(first->verticalScrollBar()->value(), 0);
}

TEST_F(SeveralAccountsWindow, SignOutEndsTheShownAccountWithoutTheWindowWaiting) {
  ASSERT_NO_FATAL_FAILURE(TwoSignedIn());
  RecordingEngine& first = *engines[0];
  RecordingEngine& second = *engines[1];
  Action("SignOutAction")->trigger();
  // Asked to quit, and gone from the window before it has stopped.
  EXPECT_EQ(second.quits, 1);
  EXPECT_EQ(first.quits, 0);
  EXPECT_FALSE(Bar()->isVisible());
  EXPECT_EQ(LiveEngine(), &first);
  EXPECT_EQ(InShown<QLabel>("UserQQ")->text(), "10001");
  QCoreApplication::processEvents();  // its stop arrives

  // The last one leaves the page as it was before any sign-in.
  Action("SignOutAction")->trigger();
  EXPECT_EQ(first.quits, 1);
  EXPECT_EQ(LiveEngine(), nullptr);
  EXPECT_EQ(InShown<QLabel>("UserQQ")->text(), "");
  QCoreApplication::processEvents();
  window->close();
  EXPECT_TRUE(QTest::qWaitFor([&] { return ended; }, kWaitMs));
}

// "用户登录" with another number on the shown account's page waits for its old engine to end
// before the new one is made; signing out meanwhile calls that sign-in off, for the last account
// too.
TEST_F(SeveralAccountsWindow, SigningOutWhileASignInWaitsForTheOldEngineCallsItOff) {
  ASSERT_NO_FATAL_FAILURE(TwoSignedIn());
  // The engines in the order the accounts signed in; each is gone once it has stopped.
  const std::vector<RecordingEngine*> signedIn = engines;
  for (const auto& [qq, password, index] :
       {std::tuple{"10003", "vandri03", 1}, {"10004", "vandri04", 0}}) {
    RecordingEngine& old = *signedIn[index];
    old.holdQuit = true;
    window->OpenLogin();
    ASSERT_NO_FATAL_FAILURE(SignIn(qq, password, false));
    ASSERT_TRUE(QTest::qWaitFor([&] { return old.quits == 1; }, kWaitMs)) << qq;
    Action("SignOutAction")->trigger();
    // The window lets the old engine go once it has stopped, and would then make the new one.
    bool released = false;
    old.onDestroyed = [&released] { released = true; };
    old.Stopped();
    ASSERT_TRUE(QTest::qWaitFor([&] { return released; }, kWaitMs)) << qq;
    EXPECT_EQ(engines.size(), 2u) << "an engine was made for " << qq << ", signed out";
  }
  EXPECT_EQ(LiveEngine(), nullptr);
  EXPECT_EQ(InShown<QLabel>("UserQQ")->text(), "");
}

TEST_F(SeveralAccountsWindow, TheSettingsDialogsEditTheAccountShown) {
  ASSERT_NO_FATAL_FAILURE(TwoSignedIn());
  const SettingsFiles files(data.path());
  for (const auto& [account, qq, other] :
       {std::tuple{1, "10002", "10001"}, std::tuple{0, "10001", "10002"}}) {
    Choose(account);
    std::error_code ec;
    const bool otherHadOne = std::filesystem::exists(files.CardNumPath(other), ec);
    Action("CardNumbersAction")->trigger();
    CardNumbersDialog* dialog = nullptr;
    for (CardNumbersDialog* candidate : window->findChildren<CardNumbersDialog*>()) {
      if (candidate->isVisible()) dialog = candidate;
    }
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    EXPECT_TRUE(std::filesystem::exists(files.CardNumPath(qq), ec)) << qq;
    EXPECT_EQ(std::filesystem::exists(files.CardNumPath(other), ec), otherHadOne) << other;
  }
}

// Real engines: both accounts are asked for a code; the prompts come one at a time, each naming
// its account, while the bar and the tray tell who waits.
TEST_F(SeveralAccountsWindow, TheQuestionsOfTwoAccountsTakeTurnsAtOnePrompt) {
  realEngine = true;
  ASSERT_NO_FATAL_FAILURE(TwoSignedIn());
  const QString read = "[魔卡]获取主人炼卡信息成功。";
  for (int account : {0, 1}) {
    Choose(account);
    QPlainTextEdit* log = InShown<QPlainTextEdit>("LogView");
    ASSERT_TRUE(QTest::qWaitFor([&] { return log->toPlainText().contains(read); }, kWaitMs));
  }
  server->AskForCode("10001");
  server->AskForCode("10002");

  Choose(0);
  LiveEngine()->Post(commands::Refresh{});
  VerificationPrompt* prompt = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (prompt = OpenPrompt()) != nullptr; }, kWaitMs));
  EXPECT_EQ(prompt->windowTitle(), "验证码处理（10001）");
  EXPECT_EQ(Bar()->tabText(1), "10002 红钻&&达人（已暂停）");  // its nickname, "&" drawn as such
  const std::string firstCode = server->LastCaptchaCode();

  Choose(1);
  LiveEngine()->Post(commands::Refresh{});
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return Bar()->tabText(1).endsWith("（等待验证码）"); }, kWaitMs));
  const std::string secondCode = server->LastCaptchaCode();
  EXPECT_TRUE(Bar()->tabText(0).endsWith("（等待验证码）"));
  EXPECT_EQ(OpenPrompt(), prompt) << "the second question waits for the first";
  const QString tip = Only<TrayIcon>()->Icon()->toolTip();
  EXPECT_TRUE(tip.startsWith("QQ魔法Vandri\n10001 ")) << tip.toStdString();
  EXPECT_EQ(Count(tip, "：等待验证码"), 2) << tip.toStdString();
  SaveScreenshot(*window, "window-two-accounts");

  prompt->CodeEdit()->setText(QString::fromStdString(firstCode));
  QTest::mouseClick(prompt->OkButton(), Qt::LeftButton);
  VerificationPrompt* next = nullptr;
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return (next = OpenPrompt()) != nullptr && next != prompt; }, kWaitMs));
  EXPECT_EQ(next->windowTitle(), "验证码处理（10002）");
  next->CodeEdit()->setText(QString::fromStdString(secondCode));
  QTest::mouseClick(next->OkButton(), Qt::LeftButton);

  // Both codes reached the game: each account read its main page again.
  for (int account : {0, 1}) {
    Choose(account);
    QPlainTextEdit* log = InShown<QPlainTextEdit>("LogView");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Count(log->toPlainText(), read) == 2; }, kWaitMs))
        << account;
    EXPECT_FALSE(Bar()->tabText(account).endsWith("（等待验证码）"));
  }
  // Each account's log file holds its own lines.
  for (const std::string qq : {"10001", "10002"}) {
    const auto kept = [&] {
      std::ifstream file(LogFilePath(data.path(), qq));
      return std::string(std::istreambuf_iterator<char>(file), {});
    };
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return kept().find(read.toStdString()) != std::string::npos; }, kWaitMs))
        << qq;
  }
}

}  // namespace
}  // namespace vandri::app::test
