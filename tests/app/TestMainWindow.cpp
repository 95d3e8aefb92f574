/*
 * Checks the main window's fixed layout and status bar, its log pane, and how the start button
 * works with the card settings and the engines. It also covers the about box, the web panes, the
 * fallback when there is no tray, and the boss key. Most tests use the fixture's recording
 * engines, whose starts, stops and paused fields show what the window asked of them; FirstStart
 * switches to the real card engine to take a new account through both settings dialogs. SignedIn
 * writes or leaves out card.xml and num.xml before signing in, and that decides what a press of 开始
 * does. Message boxes are found or closed by their text through the fixture's Message and Dismiss.
 */
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "WindowFixture.h"
#include "app/dialogs/AboutDialog.h"
#include "app/dialogs/CardNumbersDialog.h"
#include "app/dialogs/CardSetDialog.h"
#include "app/dialogs/LoginDialog.h"
#include "app/main/CardEngine.h"
#include "app/main/QtHost.h"
#include "app/platform/BossKey.h"
#include "app/platform/InWindowNotice.h"
#include "app/platform/TrayIcon.h"
#include "app/widgets/ChoiceBox.h"
#include "app/widgets/LinkLabel.h"
#include "app/widgets/WebPane.h"
#include "core/session/AtomicFile.h"

namespace vandri::app::test {
namespace {

class MainWindowTest : public WindowFixture {
 protected:
  // Signed in as 10001, with or without the account's card.xml and num.xml.
  void SignedIn(bool cardXml, bool numXml) {
    OpenLogin();
    SettingsFiles files(data.path());
    // The files get placeholder roots; these tests depend only on whether each file exists.
    if (cardXml) WriteFileAtomically(files.CardSetPath("10001"), "<card/>");
    if (numXml) WriteFileAtomically(files.CardNumPath("10001"), "<num/>");
    SignIn("10001", "vandri01");
  }
  QPushButton* Start() const { return Part<QPushButton>("StartButton"); }
  void Press() { QTest::mouseClick(Start(), Qt::LeftButton); }
};

TEST_F(MainWindowTest, TheWindowHasItsTitleSizePagesMenusAndStatusPanels) {
  StartUp();
  EXPECT_EQ(window->windowTitle(), "QQ魔法Vandri");
  EXPECT_EQ(window->size(), QSize(880, 660));
  // Equal minimum and maximum sizes keep the window from being resized.
  EXPECT_EQ(window->minimumSize(), window->maximumSize());

  const QTabWidget* sys = Part<QTabWidget>("GameTabs");
  ASSERT_EQ(sys->count(), 3);
  // Each row gives a tab page, its index, its caption and whether it is shown; a doubled ampersand
  // is how Qt writes a literal & in a tab text, since a single one marks a mnemonic.
  const std::tuple<const QTabWidget*, int, const char*, bool> tabs[] = {
      {sys, 0, "魔法卡片", true},
      {sys, 1, "抢车位", false},
      {sys, 2, "服装店", false},
      {Part<QTabWidget>("PlayerTabs"), 0, "个人信息", true},
      {Part<QTabWidget>("PlayerTabs"), 1, "卡片", false},
      {Part<QTabWidget>("PlayerTabs"), 7, "风格礼物", false},
      {Part<QTabWidget>("ActivityTabs"), 0, "炼卡炉", true},
      {Part<QTabWidget>("ActivityTabs"), 1, "商品卡片", true},
      {Part<QTabWidget>("ActivityTabs"), 2, "炼卡进度", true},
      {Part<QTabWidget>("ActivityTabs"), 3, "统计&&日志", true},
      {Part<QTabWidget>("ActivityTabs"), 4, "好友保险箱&&换卡箱", false},
  };
  for (const auto& [pages, index, caption, shown] : tabs) {
    EXPECT_EQ(pages->tabText(index), QString(caption));
    EXPECT_EQ(pages->isTabVisible(index), shown) << caption;
  }
  EXPECT_EQ(Part<QTabWidget>("PlayerTabs")->height(), 257);

  // Each menu becomes "title:entries", with separators written as "-", so a single list comparison
  // checks the order, the texts and the separators together.
  QStringList menus;
  for (QAction* top : window->menuBar()->actions()) {
    QStringList entries;
    for (QAction* entry : top->menu()->actions())
      entries << (entry->isSeparator() ? QString("-") : entry->text());
    menus << top->text() + ":" + entries.join(",");
  }
  EXPECT_EQ(menus, QStringList({"QQVandri:用户登录,添加帐号,退出帐号,-,关闭软件",
                                "软件设置:Vandri设置,魔卡设置,魔卡数控,远程提醒",
                                "帮助中心:软件版本,检测更新,访问网站"}));
  EXPECT_EQ(window->menuBar()->cornerWidget(Qt::TopRightCorner), Part<QWidget>("MenuRightEnd"));
  EXPECT_EQ(Part<QLabel>("OtherSoftwareLabel")->text(), "其他软件");
  EXPECT_EQ(Part<QToolButton>("FarmButton")->text(), "QQ农牧Vandri");

  const int widths[] = {200, 200, 200, 200, 50};
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(Part<QLabel>(QString("SysStatusPanel%1").arg(i))->width(), widths[i]);
  window->ShowStatus("读取主人信息中...");
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(Part<QLabel>(QString("SysStatusPanel%1").arg(i))->text().isEmpty(), i != 1) << i;
}

// How often a widget is asked to lay itself out again.
class LayoutRequests : public QObject {
 public:
  // The filter counts each LayoutRequest sent to the watched widget and returns false, so the
  // widget still handles every event; destroying the object ends the counting.
  explicit LayoutRequests(QWidget* watched) { watched->installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::LayoutRequest) ++count;
    return false;
  }
};

// The status bar's texts (one counts down every second) lay out their own panel alone: laying
// out the whole window for each took milliseconds of the GUI thread, a time that grows with
// every account's page.
TEST_F(MainWindowTest, TheStatusBarsTextsLayOutTheirPanelNotTheWindow) {
  MakeWindow();
  window->show();
  // Until the first showing's own layouts have run.
  QStatusBar* bar = window->statusBar();
  // Repeats until three rounds of processEvents in a row bring the bar no layout request, and any
  // request resets the tally, so the changes below start from a settled window.
  for (int settled = 0; settled < 3;) {
    LayoutRequests requests(bar);
    QCoreApplication::processEvents();
    settled = requests.count == 0 ? settled + 1 : 0;
  }
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"status", [&] { window->ShowStatus("正在获取商店卡片和炉子里炼着的每一张卡的信息……"); }},
      {"countdown", [&] { Part<QLabel>("SysStatusPanel2")->setText("下次执行：12:34"); }},
      {"remote", [&] { window->ShowRemoteProblem("remote.json：第3行没有远程提醒的地址"); }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    // The bar laid out again would lay the window out after it.
    LayoutRequests requests(bar);
    change();
    QCoreApplication::processEvents();
    // Two rounds, so that a layout request posted while the first round runs is delivered as well.
    QCoreApplication::processEvents();
    EXPECT_EQ(requests.count, 0);
  }
  // The panels keep their places and show their texts.
  EXPECT_EQ(Part<QLabel>("SysStatusPanel1")->width(), 200);
  EXPECT_EQ(Part<QLabel>("SysStatusPanel2")->text(), "下次执行：12:34");
}

TEST_F(MainWindowTest, TheLogPaneIsReadOnlyOnTheTipColourAndCleanedFromItsMenu) {
  StartUp();
  QPlainTextEdit* log = Part<QPlainTextEdit>("LogView");
  EXPECT_TRUE(log->isReadOnly());
  // The log's base colour is taken from the palette's tooltip base colour.
  EXPECT_EQ(log->palette().color(QPalette::Base), log->palette().color(QPalette::ToolTipBase));
  window->AddLog("2023/11/15 06:13:20 [魔卡]读取主人信息完毕。");
  window->AddLog("2023/11/15 06:13:21 [系统]没有开启自动炼卡。");
  // Each AddLog call adds one block.
  EXPECT_EQ(log->blockCount(), 2);
  ASSERT_EQ(Part<QMenu>("LogMenu")->actions().size(), 1);
  QAction* clean = Part<QMenu>("LogMenu")->actions().first();
  EXPECT_EQ(clean->text(), "清理日志");
  clean->trigger();
  EXPECT_TRUE(log->toPlainText().isEmpty());
}

// The start-without-settings tests match these texts exactly, and FirstStart counts how often
// kNeedsBoth is shown.
const QString kNeedsBoth =
    "开始之前请先完成魔卡设置（要收集的卡片套装和礼物）和魔卡数控（取卡、换卡和声音）。"
    "设置确认后助手即开始运行。";
const QString kNeedsCardSet =
    "开始之前请先完成魔卡设置（要收集的卡片套装和礼物）。设置确认后助手即开始运行。";
const QString kNeedsNumbers =
    "开始之前请先完成魔卡数控（取卡、换卡和声音）。设置确认后助手即开始运行。";
const QString kStillPaused = "设置未完成，助手保持暂停。";

// "开始" without the card settings names the missing ones, then opens the first missing dialog;
// cancelling it says that the assistant stays paused.
TEST_F(MainWindowTest, StartWithoutCardXmlOrNumXmlNamesThemAndOpensTheirDialogsInstead) {
  // notice refers to the namespace-scope constants above, so the references stay valid.
  // cardSetOpens tells which dialog follows the notice: the card-set dialog whenever card.xml is
  // missing, and the numbers dialog otherwise.
  const struct {
    bool cardXml;
    bool numXml;
    const QString& notice;
    bool cardSetOpens;
  } cases[] = {
      {false, false, kNeedsBoth, true},
      {false, true, kNeedsCardSet, true},
      {true, false, kNeedsNumbers, false},
  };
  for (const auto& [cardXml, numXml, notice, cardSetOpens] : cases) {
    SCOPED_TRACE(notice.toStdString());
    // The card folder is removed so that each round starts from the files its own case writes, and
    // each round signs in anew.
    std::filesystem::remove_all(data.path() / "card");
    SignedIn(cardXml, numXml);
    Press();
    QMessageBox* box = Message(notice);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), "提示");
    EXPECT_EQ(window->findChild<CardSetDialog*>(), nullptr);  // not before the notice is read
    EXPECT_EQ(window->findChild<CardNumbersDialog*>(), nullptr);
    Dismiss(notice);
    QDialog* dialog = cardSetOpens ? static_cast<QDialog*>(window->findChild<CardSetDialog*>())
                                   : window->findChild<CardNumbersDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(Start()->text(), "开始");
    // engines.back() is the engine made by this round's sign-in, and it has never been started.
    EXPECT_EQ(engines.back()->starts, 0);

    QTest::mouseClick(dialog->findChild<QPushButton*>("ButtonCancel"), Qt::LeftButton);
    EXPECT_EQ(Part<QLabel>("SysStatusPanel1")->text(), kStillPaused);
    EXPECT_TRUE(Part<QPlainTextEdit>("LogView")->toPlainText().endsWith(" [系统]" + kStillPaused));
    EXPECT_EQ(Start()->text(), "开始");
    EXPECT_EQ(engines.back()->starts, 0);
    // Delivering deferred deletions removes the cancelled dialog from the window's children, so
    // any QDialog still found must have opened after the cancel.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window->findChild<QDialog*>(), nullptr) << "nothing opens after a cancel";
  }
}

// Counts the message boxes shown with one text.
class ShownMessages : public QObject {
 public:
  explicit ShownMessages(QString text) : text_(std::move(text)) {
    // Installed on the application, so the filter sees events for every object, including message
    // boxes shown from their own modal loops.
    QCoreApplication::instance()->installEventFilter(this);
  }
  ~ShownMessages() override { QCoreApplication::instance()->removeEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* box = qobject_cast<QMessageBox*>(watched);
    // Counts each Show of a box whose text equals the given one, and returns false so that every
    // event is still handled normally.
    if (event->type() == QEvent::Show && box != nullptr && box->text() == text_) ++count;
    return false;
  }

 private:
  QString text_;
};

class FirstStart : public MainWindowTest {
 protected:
  FirstStart() { realEngine = true; }
};

// A new account's first "开始": one notice, the two dialogs in turn, and the engine plays.
TEST_F(FirstStart, OneNoticeThenBothDialogsThenTheEngineRuns) {
  SignedIn(false, false);
  auto* engine = dynamic_cast<CardEngine*>(LiveEngine());
  ASSERT_NE(engine, nullptr);
  bool listed = false;
  // The sets' gifts come last of the catalogues.
  QObject::connect(&engine->Host(), &QtHost::SnapshotArrived, [&](const auto& snapshot) {
    // The wait lasts until a snapshot carries the theme gifts, so the card-set dialog has themes
    // and gifts to choose from.
    listed = listed || (snapshot->catalogue && !snapshot->catalogue->theme_gift.Empty());
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return listed; }, kWaitMs)) << "no catalogue to choose from";
  // Created only now, so it counts just the notices caused by the press below; exactly one is
  // expected, even though two dialogs follow.
  ShownMessages notices(kNeedsBoth);

  Press();
  Dismiss(kNeedsBoth);
  auto* cardSet = window->findChild<CardSetDialog*>();
  ASSERT_NE(cardSet, nullptr);
  ASSERT_TRUE(cardSet->Check("CheckTwoCard")->isChecked());  // a new account plays two sets
  // Each set the first one from `from` on that comes with a gift; the index after it.
  const auto choose = [&](ChoiceBox* theme, ChoiceBox* gift, void (CardSetDialog::*chosen)(),
                          int from) {
    // Selects themes from `from` on and calls the handler for each until the gift box fills. For
    // example, with no gift for theme 0 and one for theme 1, the loop sets 0, then 1, increments
    // to 2 and exits, returning 2, so the second set's search starts past the first set's theme.
    int i = from;
    for (; i < theme->count() && gift->count() == 0; ++i) {
      theme->setCurrentIndex(i);
      (cardSet->*chosen)();
    }
    gift->setCurrentIndex(0);
    return i;
  };
  const int next =
      choose(cardSet->FirstTheme(), cardSet->FirstGift(), &CardSetDialog::OnFirstThemeChosen, 0);
  choose(cardSet->SecondTheme(), cardSet->SecondGift(), &CardSetDialog::OnSecondThemeChosen, next);
  ASSERT_FALSE(cardSet->FirstGift()->Value().isEmpty());
  ASSERT_FALSE(cardSet->SecondGift()->Value().isEmpty());
  QTest::mouseClick(cardSet->OkButton(), Qt::LeftButton);
  EXPECT_FALSE(cardSet->isVisible());
  // After the first dialog's OK the caption is still 开始 and the engine stays paused, since the
  // numbers are still missing.
  EXPECT_EQ(Start()->text(), "开始");
  EXPECT_TRUE(LiveEngine()->IsPaused());

  CardNumbersDialog* numbers = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        numbers = window->findChild<CardNumbersDialog*>();
        return numbers != nullptr && numbers->isVisible();
      },
      kWaitMs))
      << "the second dialog did not follow";
  // The journal's size before OK, so any growth afterwards shows that the started engine sent
  // requests.
  const std::size_t before = server->Journal().size();
  QTest::mouseClick(numbers->findChild<QPushButton*>("ButtonOK"), Qt::LeftButton);
  EXPECT_EQ(Start()->text(), "停止");
  EXPECT_TRUE(QTest::qWaitFor([&] { return !LiveEngine()->IsPaused(); }, kWaitMs));
  EXPECT_TRUE(QTest::qWaitFor([&] { return server->Journal().size() > before; }, kWaitMs))
      << "the engine sent nothing";
  SettingsFiles files(data.path());
  // Confirming both dialogs wrote the account's two files.
  EXPECT_TRUE(std::filesystem::exists(files.CardSetPath("10001")));
  EXPECT_TRUE(std::filesystem::exists(files.CardNumPath("10001")));
  EXPECT_EQ(notices.count, 1);
  EXPECT_FALSE(Part<QPlainTextEdit>("LogView")->toPlainText().contains(kStillPaused));
}

TEST_F(MainWindowTest, AnEngineThatPausedItselfShowsStartAndOneClickStartsItAgain) {
  SignedIn(true, true);
  RecordingEngine& engine = *engines.back();
  Press();
  EXPECT_EQ(Start()->text(), "停止");
  EXPECT_EQ(engine.starts, 1);
  // ShowAccountStates reads the engine's own pause back into the button and the tray action.
  engine.paused = true;  // the session was lost, and the engine says so
  window->ShowAccountStates();
  EXPECT_EQ(Start()->text(), "开始");
  EXPECT_EQ(Action("TrayStartAction")->text(), "开始");
  Press();
  // Because the caption followed the engine, the press starts it again rather than stopping it:
  // starts becomes 2 while stops stays 0.
  EXPECT_EQ(engine.starts, 2);
  EXPECT_EQ(engine.stops, 0);
  EXPECT_FALSE(engine.IsPaused());
  EXPECT_EQ(Start()->text(), "停止");
}

TEST_F(MainWindowTest, ASecondLoginReplacesTheEngineWithAPausedOneAndKeepsTheLog) {
  SignedIn(true, true);
  Press();
  ASSERT_EQ(Start()->text(), "停止");
  window->AddLog("a line of the first session");
  SettingsFiles files(data.path());
  WriteFileAtomically(files.CardSetPath("10002"), "<card/>");
  WriteFileAtomically(files.CardNumPath("10002"), "<num/>");
  SignIn("10002", "vandri02");
  EXPECT_EQ(Part<QLabel>("UserQQ")->text(), "10002");
  ASSERT_EQ(engines.size(), 2u);
  // The second engine replaced the first, and the log carries over the first session's lines.
  EXPECT_EQ(LiveEngine(), engines.back());
  EXPECT_TRUE(
      Part<QPlainTextEdit>("LogView")->toPlainText().contains("a line of the first session"));

  RecordingEngine& second = *engines.back();
  EXPECT_EQ(Start()->text(), "开始");  // as the new engine is
  EXPECT_EQ(Action("TrayStartAction")->text(), "开始");
  Press();
  EXPECT_EQ(second.starts, 1) << "the first click only turned the caption";
  EXPECT_EQ(Start()->text(), "停止");
  Press();
  EXPECT_EQ(second.stops, 1);
  EXPECT_EQ(Start()->text(), "开始");
}

TEST_F(MainWindowTest, BeforeALoginTheStartButtonAndTheCardSettingsDoNothing) {
  StartUp();
  Press();
  Action("CardSetAction")->trigger();
  // Before a login, neither the button nor the action opens anything or changes the caption.
  QCoreApplication::processEvents();
  EXPECT_EQ(window->findChild<CardSetDialog*>(), nullptr);
  EXPECT_EQ(Start()->text(), "开始");
}

TEST_F(MainWindowTest, TheAboutBoxShowsTheMakerAndOpensItsAddresses) {
  context.hosts.makerName = "魔卡作者";
  context.hosts.makerEmail = "maker@example.org";
  context.hosts.makerSite = "https://maker.example.org/";
  StartUp();
  Action("AboutAction")->trigger();
  auto* about = window->findChild<AboutDialog*>();
  ASSERT_NE(about, nullptr);
  EXPECT_TRUE(about->isVisible());
  EXPECT_EQ(about->windowTitle(), "软件版本");
  EXPECT_EQ(about->size(), QSize(360, 270));
  EXPECT_TRUE(about->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(about->CurrentVersion()->text(), "1.0.0");
  EXPECT_EQ(about->findChild<QLabel*>("SoftAuthor")->text(), "魔卡作者");
  EXPECT_FALSE(about->findChild<QLabel*>("SoftIcon")->pixmap().isNull());

  LinkLabel* mail = about->Email();
  EXPECT_EQ(mail->palette().color(QPalette::WindowText), QColor(Qt::black));
  QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
  // Enter and leave events are sent directly: the label turns red while hovered and black again
  // afterwards.
  QCoreApplication::sendEvent(mail, &enter);
  EXPECT_EQ(mail->palette().color(QPalette::WindowText), QColor(Qt::red));
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(mail, &leave);
  EXPECT_EQ(mail->palette().color(QPalette::WindowText), QColor(Qt::black));

  QTest::mouseClick(mail, Qt::LeftButton);
  QTest::mouseClick(about->Website(), Qt::LeftButton);
  Action("WebsiteAction")->trigger();
  // opened collects each URL the window asks to open; the mail label gives a mailto URL for the
  // maker's email, and both the about box's website label and the menu action give the maker's
  // site.
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_EQ(opened[0], QUrl("mailto:maker@example.org"));
  EXPECT_EQ(opened[1], QUrl("https://maker.example.org/"));
  EXPECT_EQ(opened[2], QUrl("https://maker.example.org/"));
}

TEST_F(MainWindowTest, TheWebPanesShowTheMakersPagesFetchedOffTheGuiThread) {
  server->ServeFile(
      "/card.html",
      "<html><body><p>魔卡广告</p><script>document.write('x')</script></body></html>");
  StartUp();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Part<WebPane>("AdvertPane")->IsLoading(); }, kWaitMs));
  // The pane shows the paragraph's text but not the script's source, and the wait on IsLoading
  // lets the fetch finish off the GUI thread.
  EXPECT_TRUE(Part<WebPane>("AdvertPane")->toPlainText().contains("魔卡广告"));
  EXPECT_FALSE(Part<WebPane>("AdvertPane")->toPlainText().contains("document.write"));
}

TEST_F(MainWindowTest, WithoutATrayMinimisingKeepsTheWindowAndBalloonsShowInIt) {
  StartUp();
  ASSERT_FALSE(Only<TrayIcon>()->InTray());  // the offscreen desktop has none
  window->showMinimized();
  QCoreApplication::processEvents();
  // With no tray, minimising leaves the window visible.
  EXPECT_TRUE(window->isVisible());
  window->showNormal();
  window->ShowTrayTip("Vandri提示", "[魔卡]需要输入验证码。");
  ASSERT_TRUE(QTest::qWaitFor([&] { return Only<InWindowNotice>()->isVisible(); }, kWaitMs));
  // The tip takes the in-window route and shows its title and text in the notice.
  EXPECT_EQ(Only<TrayIcon>()->LastRoute(), TrayIcon::Route::kWindow);
  EXPECT_EQ(Only<InWindowNotice>()->Title(), "Vandri提示");
  EXPECT_EQ(Only<InWindowNotice>()->Text(), "[魔卡]需要输入验证码。");
}

TEST_F(MainWindowTest, ABossKeyWithoutGlobalKeysOrWithoutAKeyFailsWithItsMessage) {
  StartUp();
  // A key of Qt::Key_unknown fails with the message asking for a boss key to be set first;
  // Ctrl+F12 is a real key, but its registration fails with its own message and the window stays
  // shown.
  EXPECT_FALSE(window->ArmBossKey(QKeyCombination(Qt::NoModifier, Qt::Key_unknown)));
  Dismiss("QQVandri提示您：请先设置老板键。");
  EXPECT_FALSE(window->ArmBossKey(QKeyCombination(Qt::ControlModifier, Qt::Key_F12)));
  QMessageBox* box = Message("QQVandri提示您：注册老板键失败，请重新设置后使用。");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->windowTitle(), "友情提示");
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(BossKey::ModifierFlags(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier), 7);
  EXPECT_EQ(BossKey::ModifierFlags(Qt::ControlModifier), 2);
}

}  // namespace
}  // namespace vandri::app::test
