// A player's first session with the built program, by keyboard and mouse through the X server,
// against the practice server started as its own process and named in the data folder's
// hosts.json. What the program did is read where a player or the game would see it: the
// screen, the server's journal, the files in the data folder.
#include <gtest/gtest.h>
#include <httplib.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>

#include "RealDesktop.h"

namespace vandri::app::realinput {
namespace {

const QString kMainTitle = "QQ魔法Vandri";
const QString kLoginTitle = "QQ魔法Vandri - 用户登录";
const QString kPromptTitle = "验证码处理";

struct Request {
  std::string method;
  std::string path;
  std::string query;
  std::string body;
};

class RealInput : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    // The pictures of the whole run, numbered on across its tests.
    static const bool cleared =
        QDir(QStringLiteral(VANDRI_SCREENSHOT_DIR) + "/real-input").removeRecursively();
    (void)cleared;
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(WriteHostsAndBrowser());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PATH", home.filePath("bin") + ":" + environment.value("PATH"));
    environment.insert("QT_QPA_PLATFORM", "xcb");
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(VANDRI_EXE, {"--home", home.filePath("data")});
    ASSERT_TRUE(program.waitForStarted(5000));
    desktop = std::make_unique<RealDesktop>(program.processId());
  }

  void TearDown() override {
    if (program.state() != QProcess::NotRunning) {
      program.terminate();
      if (!program.waitForFinished(5000)) program.kill();
      program.waitForFinished(5000);
    }
    if (HasFailure()) std::fprintf(stderr, "%s", program.readAll().constData());
    server.terminate();
    server.waitForFinished(5000);
  }

  // The standalone server on a free port: its address and demo accounts are its first lines.
  void StartServer() {
    server.setProcessChannelMode(QProcess::MergedChannels);
    server.start(VANDRI_SIM_EXE, {"--port", "0", "--accounts", QString::number(accounts)});
    ASSERT_TRUE(server.waitForStarted(5000));
    QString said;
    const QRegularExpression address("listening on (http://[0-9.]+):(\\d+)");
    const QRegularExpression account("^(\\d{5,11}) (\\S+)$", QRegularExpression::MultilineOption);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          server.waitForReadyRead(100);
          said += QString::fromUtf8(server.readAll());
          return address.match(said).hasMatch() && account.match(said).hasMatch();
        },
        kWaitMs))
        << said.toStdString();
    const auto where = address.match(said);
    baseUrl = where.captured(1) + ":" + where.captured(2);
    port = where.captured(2).toInt();
    for (auto each = account.globalMatch(said); each.hasNext();) {
      const auto one = each.next();
      demo.emplace_back(one.captured(1), one.captured(2));
    }
    qq = demo.front().first;
    password = demo.front().second;
  }

  // The login dialog filled in by keys, as at the first sign-in: the number (whatever the
  // field offers is replaced), Tab for the check, the password and Enter.
  void SignInByKeys(const QString& number, const QString& secret) {
    ASSERT_TRUE(desktop->WaitForTitled(kLoginTitle)) << "no login dialog";
    const std::size_t checks = Requests("/check").size();
    const std::size_t pages = Requests("/cgi-bin/card_user_mainpage").size();
    desktop->Keys({"ctrl+a"});
    desktop->Type(number);
    desktop->Keys({"Tab"});
    ASSERT_TRUE(WaitForRequests("/check", checks + 1)) << "leaving the number field sent no check";
    desktop->Type(secret);
    desktop->Keys({"Return"});
    ASSERT_TRUE(WaitForRequests("/cgi-bin/card_user_mainpage", pages + 1)) << "not signed in";
    ASSERT_TRUE(desktop->WaitUntilGone(kLoginTitle));
  }

  // Every host role at the practice server; the desktop's browser a note of what it was given.
  void WriteHostsAndBrowser() {
    ASSERT_TRUE(QDir(home.path()).mkpath("data") && QDir(home.path()).mkpath("bin"));
    nlohmann::json hosts;
    for (const char* role : {"loginHost", "captchaHost", "gameCgiHost", "staticCatalogueHost",
                             "makerApiHost", "makerAdHost", "farmStaticHost", "imageCacheHost"}) {
      hosts[role] = baseUrl.toStdString();
    }
    hosts["makerSite"] = (baseUrl + "/site/").toStdString();
    QFile file(home.filePath("data/hosts.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(hosts.dump(2)));
    file.close();
    QFile browser(home.filePath("bin/xdg-open"));
    ASSERT_TRUE(browser.open(QIODevice::WriteOnly));
    browser.write(
        ("#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + home.filePath("opened.txt") + "'\n").toUtf8());
    browser.close();
    browser.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  std::string Admin(const std::string& path) {
    httplib::Client client("127.0.0.1", port);
    const auto answer = client.Get(path);
    EXPECT_TRUE(answer && answer->status == 200) << path;
    return answer ? answer->body : std::string();
  }

  std::vector<Request> Journal() {
    std::vector<Request> requests;
    for (const auto& e : nlohmann::json::parse(Admin("/__sim/journal"))) {
      requests.push_back({e["method"], e["path"], e["query"], e["body"]});
    }
    return requests;
  }
  std::vector<Request> Requests(const std::string& path) {
    std::vector<Request> found;
    for (Request& r : Journal()) {
      if (r.path == path) found.push_back(std::move(r));
    }
    return found;
  }
  bool WaitForRequests(const std::string& path, std::size_t count, int ms = kWaitMs) {
    return QTest::qWaitFor([&] { return Requests(path).size() >= count; }, ms);
  }

  // What the field with the keyboard focus holds, copied as a player would copy it.
  QString CopyField() {
    const QString before = "(nothing copied)";
    QGuiApplication::clipboard()->setText(before);
    desktop->Keys({"ctrl+a", "ctrl+c"});
    QString copied;
    // The selection may change hands more than once on the way (empty for a moment).
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          copied = QGuiApplication::clipboard()->text();
          return copied != before && !copied.isEmpty();
        },
        kWaitMs))
        << "nothing was copied from the field";
    desktop->Keys({"End"});
    return copied;
  }

  QRect MainWindow() {
    const auto main = desktop->WaitForTitled(kMainTitle);
    EXPECT_TRUE(main.has_value());
    return main ? main->rect : QRect();
  }

  // Clicks the caption inside `area`.
  void ClickCaption(const QString& caption, const QRect& area) {
    const auto at = desktop->WaitForCaption(caption, area);
    ASSERT_TRUE(at) << caption.toStdString() << " is nowhere on the screen";
    desktop->Click(at->center());
  }

  // A menu of the menu bar opened by a click on its title, and one of its entries clicked.
  void ChooseFromMenu(const QString& menu, const QString& entry) {
    const QRect main = MainWindow();
    ASSERT_NO_FATAL_FAILURE(ClickCaption(menu, QRect(main.topLeft(), QSize(main.width(), 40))));
    const auto popup = desktop->WaitForPopup();
    ASSERT_TRUE(popup) << menu.toStdString() << " opened no menu";
    Shot("menu-" + entry);
    ASSERT_NO_FATAL_FAILURE(ClickCaption(entry, popup->rect));
    ASSERT_TRUE(desktop->WaitUntilNoPopup());
  }

  // A dialog that the entry opens, seen and closed with a key.
  void OpenAndClose(const QString& menu, const QString& entry, const QString& title,
                    const QString& closeKey) {
    ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(menu, entry));
    ASSERT_TRUE(desktop->WaitForTitled(title)) << entry.toStdString() << " opened no window";
    Shot("opened-" + entry);
    desktop->Keys({closeKey});
    ASSERT_TRUE(desktop->WaitUntilGone(title)) << title.toStdString() << " stayed open";
  }

  // A list of the dialog with the keyboard focus opened, and an entry chosen by keys.
  void ChooseInOpenList(int downs) {
    ASSERT_TRUE(desktop->WaitForPopup()) << "no list opened";
    QStringList keys;
    for (int i = 0; i < downs; ++i) keys << "Down";
    desktop->Keys(keys << "Return");
    ASSERT_TRUE(desktop->WaitUntilNoPopup());
  }

  void Shot(const QString& what) {
    desktop->Save(QString("%1-%2").arg(++shots, 2, 10, QChar('0')).arg(what));
  }

  QString Setting(const QString& file, const QString& key) {
    QFile f(home.filePath("data/card/" + qq + "/" + file));
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QRegularExpression element("<" + key + ">([^<]*)<",
                                     QRegularExpression::CaseInsensitiveOption);
    return element.match(QString::fromUtf8(f.readAll())).captured(1);
  }

  QTemporaryDir home;
  QProcess server;
  QProcess program;
  QString baseUrl;
  int port = 0;
  int accounts = 2;                               // the practice server's demo accounts
  std::vector<std::pair<QString, QString>> demo;  // their numbers and passwords
  QString qq;
  QString password;
  std::unique_ptr<RealDesktop> desktop;
  IconifyDuty iconify;
  static inline int shots = 0;
};

TEST_F(RealInput, APlayersFirstSessionByKeyboardAndMouse) {
  // The sign-in: letters refused, Tab runs the check, Enter signs in.
  ASSERT_TRUE(desktop->WaitForTitled(kLoginTitle)) << "no login dialog";
  Shot("login-dialog");
  desktop->Type(qq + "abc");
  EXPECT_EQ(CopyField(), qq) << "letters were typed into the number";
  Shot("number-typed-letters-refused");
  desktop->Keys({"Tab"});
  ASSERT_TRUE(WaitForRequests("/check", 1)) << "leaving the number field sent no check";
  EXPECT_EQ(Requests("/check")[0].query, "uin=" + qq.toStdString() + "&appid=15000101&r=0");
  desktop->Type(password);
  Shot("password-typed");
  desktop->Keys({"Return"});
  ASSERT_TRUE(WaitForRequests("/cgi-bin/card_user_mainpage", 1)) << "not signed in";
  ASSERT_TRUE(desktop->WaitUntilGone(kLoginTitle));
  {
    std::vector<std::string> order;
    for (const Request& r : Journal()) {
      if (r.path == "/check" || r.path == "/login" || r.path == "/cgi-bin/card_user_mainpage")
        order.push_back(r.path);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"/check", "/login", "/cgi-bin/card_user_mainpage"}));
    EXPECT_TRUE(Requests("/login")[0].query.starts_with("u=" + qq.toStdString() + "&p="));
  }
  ASSERT_TRUE(desktop->WaitForCaption(qq, MainWindow())) << "the number is not shown";
  Shot("signed-in");

  // Every entry of the menus, each with the mouse, and what it opened closed again.
  ASSERT_NO_FATAL_FAILURE(OpenAndClose("QQVandri", "用户登录", kLoginTitle, "Escape"));
  ASSERT_NO_FATAL_FAILURE(OpenAndClose("软件设置", "Vandri设置", "Vandri设置", "Escape"));

  // The two card dialogs from the menu, cancelled: nothing is saved, so the first "开始" below
  // finds both missing.
  ASSERT_NO_FATAL_FAILURE(OpenAndClose("软件设置", "魔卡设置", "魔法卡片Vandri设置", "Escape"));
  ASSERT_NO_FATAL_FAILURE(OpenAndClose("软件设置", "魔卡数控", "魔法卡片数字控制", "Escape"));
  EXPECT_FALSE(QFile::exists(home.filePath("data/card/" + qq + "/card.xml")));
  EXPECT_FALSE(QFile::exists(home.filePath("data/card/" + qq + "/num.xml")));
  ASSERT_NO_FATAL_FAILURE(OpenAndClose("软件设置", "远程提醒", "远程提醒", "Escape"));
  ASSERT_NO_FATAL_FAILURE(OpenAndClose("帮助中心", "软件版本", "软件版本", "Escape"));
  const std::size_t manifests = Requests("/vd/card.xml").size();
  ASSERT_NO_FATAL_FAILURE(ChooseFromMenu("帮助中心", "检测更新"));
  EXPECT_TRUE(WaitForRequests("/vd/card.xml", manifests + 1)) << "no update check";
  {
    const auto answer = desktop->WaitForTitled("提示");
    ASSERT_TRUE(answer) << "the check said nothing";
    EXPECT_TRUE(desktop->WaitForCaption("已是最新版本", answer->rect));
    EXPECT_TRUE(desktop->WaitForCaption("确定", answer->rect)) << "Qt's own button is not Chinese";
    Shot("up-to-date");
    desktop->Keys({"Return"});
    ASSERT_TRUE(desktop->WaitUntilGone("提示"));
  }
  ASSERT_NO_FATAL_FAILURE(ChooseFromMenu("帮助中心", "访问网站"));
  QString opened;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        QFile f(home.filePath("opened.txt"));
        return f.open(QIODevice::ReadOnly) && (opened = QString::fromUtf8(f.readAll())) != "";
      },
      kWaitMs));
  EXPECT_EQ(opened, baseUrl + "/site/\n");
  {
    const QRect main = MainWindow();
    ASSERT_NO_FATAL_FAILURE(
        ClickCaption("QQ农牧Vandri", QRect(main.topLeft(), QSize(main.width(), 40))));
    ASSERT_TRUE(desktop->WaitForTitled("提示")) << "the farm offer asked nothing";
    Shot("opened-QQ农牧Vandri");
    desktop->Keys({"Escape"});  // "否": nothing is downloaded
    ASSERT_TRUE(desktop->WaitUntilGone("提示"));
  }

  // The first "开始": a notice names the two settings, their dialogs follow one another, and
  // the engine starts once the second is confirmed. In the first dialog the first list is the
  // one beside "第一套卡：", the other three follow it.
  // The server asks for a code at every request: the code typed into the prompt goes out with
  // the request it answers. Then "停止".
  Admin("/__sim/verify?every=1");
  ASSERT_NO_FATAL_FAILURE(ClickCaption("开始", MainWindow()));
  {
    const auto notice = desktop->WaitForTitled("提示");
    ASSERT_TRUE(notice) << "开始 said nothing of the missing settings";
    EXPECT_TRUE(desktop->WaitForCaption("开始之前请先完成", notice->rect));
    Shot("start-notice");
    desktop->Keys({"Return"});
    ASSERT_TRUE(desktop->WaitUntilGone("提示"));
  }
  const auto sets = desktop->WaitForTitled("魔法卡片Vandri设置");
  ASSERT_TRUE(sets) << "the card settings did not follow the notice";
  const auto firstSet = desktop->WaitForCaption("第一套卡：", sets->rect);
  ASSERT_TRUE(firstSet) << "the first set's list has no caption";
  desktop->Click({firstSet->right() + 3 * firstSet->height(), firstSet->center().y()});
  ASSERT_NO_FATAL_FAILURE(ChooseInOpenList(1));  // the first set's theme
  for (const int downs : {1, 2, 1}) {            // its gift, the second theme, its gift
    desktop->Keys({"Tab", "F4"});
    ASSERT_NO_FATAL_FAILURE(ChooseInOpenList(downs));
  }
  Shot("two-sets-chosen");
  desktop->Keys({"Return"});
  ASSERT_TRUE(desktop->WaitUntilGone("魔法卡片Vandri设置"));
  EXPECT_EQ(Setting("card.xml", "CheckTwoCard"), "True");
  EXPECT_NE(Setting("card.xml", "card_theme_0").toInt(), 0);
  EXPECT_NE(Setting("card.xml", "card_theme_1").toInt(), 0);
  EXPECT_NE(Setting("card.xml", "card_theme_0"), Setting("card.xml", "card_theme_1"));
  EXPECT_NE(Setting("card.xml", "card_gift_0").toInt(), 0);
  EXPECT_NE(Setting("card.xml", "card_gift_1").toInt(), 0);
  EXPECT_TRUE(desktop->WaitForCaption("开始", MainWindow())) << "started before the second dialog";
  ASSERT_TRUE(desktop->WaitForTitled("魔法卡片数字控制")) << "the numbers did not follow";
  Shot("numbers-follow");
  desktop->Keys({"Return"});
  ASSERT_TRUE(desktop->WaitUntilGone("魔法卡片数字控制"));
  EXPECT_TRUE(QFile::exists(home.filePath("data/card/" + qq + "/num.xml")));
  EXPECT_TRUE(desktop->Titled("提示").empty()) << "the notice came twice";
  const auto prompt = desktop->WaitForTitled(kPromptTitle, 3 * kWaitMs);
  ASSERT_TRUE(prompt) << "no verification prompt";
  Admin("/__sim/verify?every=0");
  EXPECT_TRUE(desktop->WaitForCaption("停止", MainWindow()));
  // Typed straight away: the code field has the keyboard when the prompt opens.
  ASSERT_TRUE(desktop->WaitForCaption("验证码验证：", prompt->rect));
  const std::string code = nlohmann::json::parse(Admin("/__sim/captcha"))["code"];
  desktop->Type(QString::fromStdString(code));
  Shot("verification-code-typed");
  desktop->Keys({"Return"});
  ASSERT_TRUE(desktop->WaitUntilGone(kPromptTitle));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        for (const Request& r : Journal()) {
          if ((r.query + "&" + r.body).find("code=" + code) != std::string::npos) return true;
        }
        return false;
      },
      kWaitMs))
      << "the code never reached the game";
  Shot("running");
  ASSERT_NO_FATAL_FAILURE(ClickCaption("停止", MainWindow()));
  EXPECT_TRUE(desktop->WaitForCaption("开始", MainWindow())) << "still running";
  Shot("stopped");

  // Minimised into the tray with a balloon, and back with a double click on the icon.
  const auto main = desktop->WaitForTitled(kMainTitle);
  ASSERT_TRUE(main);
  desktop->Minimise(*main);
  ASSERT_TRUE(desktop->WaitUntilGone(kMainTitle)) << "the window stayed on the screen";
  const auto balloon = desktop->WaitForPopup();
  ASSERT_TRUE(balloon) << "no balloon";
  EXPECT_TRUE(desktop->WaitForCaption("QQ魔法Vandri正在运行中，点击此处恢复界面。", balloon->rect));
  Shot("in-the-tray");
  const auto icon = desktop->TrayIcon();
  ASSERT_TRUE(icon) << "no tray icon";
  desktop->Click(icon->rect.center(), 2);
  ASSERT_TRUE(desktop->WaitForTitled(kMainTitle)) << "the window did not come back";
  Shot("restored");

  // Closed through the menu: the program ends.
  ASSERT_NO_FATAL_FAILURE(ChooseFromMenu("QQVandri", "关闭软件"));
  EXPECT_TRUE(program.waitForFinished(kWaitMs)) << "still running after 关闭软件";
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
  Shot("closed");
}

// A second start on the data folder of a program hidden in the tray brings its window back and
// ends; one on another folder opens a window of its own beside it.
TEST_F(RealInput, ASecondStartBringsTheFirstWindowBackAndAnotherFolderRunsBeside) {
  ASSERT_TRUE(desktop->WaitForTitled(kLoginTitle)) << "no login dialog";
  desktop->Keys({"Escape"});
  ASSERT_TRUE(desktop->WaitUntilGone(kLoginTitle));
  const auto main = desktop->WaitForTitled(kMainTitle);
  ASSERT_TRUE(main);
  desktop->Minimise(*main);
  ASSERT_TRUE(desktop->WaitUntilGone(kMainTitle)) << "the window stayed on the screen";

  QProcess second;
  second.setProcessEnvironment(program.processEnvironment());
  second.setProcessChannelMode(QProcess::MergedChannels);
  second.start(VANDRI_EXE, {"--home", home.filePath("data")});
  ASSERT_TRUE(second.waitForStarted(5000));
  EXPECT_TRUE(second.waitForFinished(2000)) << "the second start is still running";
  EXPECT_EQ(second.exitCode(), 0) << second.readAll().constData();
  ASSERT_TRUE(desktop->WaitForTitled(kMainTitle)) << "the first window did not come back";
  Shot("raised-by-a-second-start");
  EXPECT_EQ(desktop->Titled(kMainTitle).size(), 1u);

  QProcess beside;
  beside.setProcessEnvironment(program.processEnvironment());
  beside.setProcessChannelMode(QProcess::MergedChannels);
  beside.start(VANDRI_EXE, {"--home", home.filePath("other"), "--practice"});
  ASSERT_TRUE(beside.waitForStarted(5000));
  const RealDesktop besideDesktop(beside.processId());
  EXPECT_TRUE(besideDesktop.WaitForTitled(kMainTitle)) << "no window on the other folder";
  Shot("another-folder-beside");
  EXPECT_EQ(beside.state(), QProcess::Running);
  EXPECT_EQ(program.state(), QProcess::Running);
  beside.terminate();
  if (!beside.waitForFinished(5000)) beside.kill();
  beside.waitForFinished(5000);
}

// A player with a second account: "添加帐号" signs it in beside the first, the account bar
// shows both, and a click on an entry shows that account's page. The third demo account asks
// no captcha at its login.
class RealInputTwoAccounts : public RealInput {
 protected:
  RealInputTwoAccounts() { accounts = 3; }
};

TEST_F(RealInputTwoAccounts, AddingAnAccountFromTheMenuAndSwitchingWithTheAccountBar) {
  ASSERT_NO_FATAL_FAILURE(SignInByKeys(qq, password));
  ASSERT_TRUE(desktop->WaitForCaption(qq, MainWindow())) << "the number is not shown";
  ASSERT_GE(demo.size(), 3u);
  const auto& [second, secondPassword] = demo[2];
  ASSERT_NO_FATAL_FAILURE(ChooseFromMenu("QQVandri", "添加帐号"));
  ASSERT_NO_FATAL_FAILURE(SignInByKeys(second, secondPassword));
  EXPECT_EQ(desktop->Titled(kMainTitle).size(), 1u) << "one window for both accounts";

  // The bar above the card page: an entry each, marked paused, and the new account's page
  // shown. The entries are found by their marks, which the stencil matches more surely than
  // the digits of a tab.
  const QRect main = MainWindow();
  const QRect bar(main.left(), main.top() + 40, main.width(), 60);
  const auto mark = desktop->WaitForCaption("（已暂停）", bar);
  ASSERT_TRUE(mark) << "no account bar";
  const QRect before(bar.left(), bar.top(), mark->left() - bar.left(), bar.height());
  const QRect after(mark->right() + 1, bar.top(), bar.right() - mark->right(), bar.height());
  const auto other = before.width() > 0 ? desktop->FindCaption("（已暂停）", before) : std::nullopt;
  const auto otherAfter = desktop->FindCaption("（已暂停）", after);
  ASSERT_TRUE(other.has_value() != otherAfter.has_value()) << "not two entries";
  const QRect firstEntry = other ? *other : *mark;
  const QRect secondEntry = other ? *mark : *otherAfter;
  const QRect page(main.left(), bar.top() + 30, main.width(), main.bottom() - bar.top() - 30);
  ASSERT_TRUE(desktop->WaitForCaption(second, page)) << "the new account's page is not shown";
  EXPECT_FALSE(desktop->FindCaption(qq, page)) << "the first account's number on the second's page";
  Shot("two-accounts");

  desktop->Click(firstEntry.center());
  EXPECT_TRUE(desktop->WaitForCaption(qq, page)) << "the click did not show the first account";
  EXPECT_FALSE(desktop->FindCaption(second, page));
  Shot("first-account-chosen");
  desktop->Click(secondEntry.center());
  EXPECT_TRUE(desktop->WaitForCaption(second, page));

  // The tray's menu with the right button: the account shown is paused, and "退出" ends the
  // program.
  const auto icon = desktop->TrayIcon();
  ASSERT_TRUE(icon) << "no tray icon";
  desktop->Click(icon->rect.center(), 1, 3);
  const auto menu = desktop->WaitForPopup();
  ASSERT_TRUE(menu) << "no menu on the tray icon";
  for (const QString entry : {"显示主窗口", "开始", "退出"}) {
    EXPECT_TRUE(desktop->WaitForCaption(entry, menu->rect)) << entry.toStdString();
  }
  Shot("tray-menu");
  ASSERT_NO_FATAL_FAILURE(ClickCaption("退出", menu->rect));
  EXPECT_TRUE(program.waitForFinished(kWaitMs)) << "still running after 退出";
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
}

}  // namespace
}  // namespace vandri::app::realinput
