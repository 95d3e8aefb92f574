/*
 * Builds the real main window against an in-process practice server and gives tests the steps to
 * start it up, sign in through its login dialog, bring a page forward and close message boxes. The
 * constructor starts the server on the fixture's virtual clock and points every host in the
 * context at it. MakeWindow then builds the window with an engine factory that records each
 * hand-over and, unless realEngine is set, makes a RecordingEngine whose pointer goes into
 * engines. StartUp, OpenLogin and SignIn build on one another, and the destructor clears every
 * window the test left open.
 */
#include "WindowFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "app/dialogs/LoginDialog.h"
#include "app/main/CardEngine.h"

namespace vandri::app::test {

WindowFixture::WindowFixture(const std::function<void(sim::SimOptions&)>& serve) {
  sim::SimOptions options;
  // The server reads its time from the same virtual clock the context gets below, so moving that
  // clock moves both sides at once.
  options.clockMs = [this] { return clock.VirtualNowMs(); };
  // `serve` edits the options before the server is built, so its changes are in place when Start
  // runs.
  if (serve) serve(options);
  server = std::make_unique<sim::SimServer>(options);
  server->Start();
  const std::string base = server->BaseUrl();
  // Every host is the one server's base URL, so each request the window makes to these hosts
  // reaches that server.
  for (std::string* host :
       {&context.hosts.loginHost, &context.hosts.captchaHost, &context.hosts.gameCgiHost,
        &context.hosts.staticCatalogueHost, &context.hosts.makerApiHost, &context.hosts.makerAdHost,
        &context.hosts.farmStaticHost, &context.hosts.imageCacheHost}) {
    *host = base;
  }
  context.dataFolder = data.path();
  context.clock = &clock;
  context.power = &power;
  // Links the window would open are collected in `opened` rather than opened.
  context.openUrl = [this](const QUrl& url) { opened.push_back(url); };
}

WindowFixture::~WindowFixture() {
  window.reset();
  // Whatever the test left open goes before the next one starts.
  QList<QPointer<QWidget>> left;
  for (QWidget* top : QApplication::topLevelWidgets()) left.append(top);
  for (const QPointer<QWidget>& top : left) delete top.data();
  // Lets events queued by these deletions run now rather than during the next test.
  QCoreApplication::processEvents();
}

MainWindow& WindowFixture::MakeWindow() {
  window.reset();
  context.closing = false;  // an earlier window of the test may have ended "the program"
  window = std::make_unique<MainWindow>(
      context,
      [this](const std::string& qq, const std::string& cookie) -> std::unique_ptr<EngineSession> {
        handedOver.emplace_back(qq, cookie);
        if (realEngine) {
          return std::make_unique<CardEngine>(*window, context.dataFolder, clock, context.Channel(),
                                              qq, cookie);
        }
        auto engine = std::make_unique<RecordingEngine>();
        engines.push_back(engine.get());
        return std::unique_ptr<EngineSession>(std::move(engine));
      });
  // Tests that choose "quit" wait for this flag.
  QObject::connect(window.get(), &MainWindow::EndRequested, [this] { ended = true; });
  return *window;
}

void WindowFixture::StartUp() {
  MakeWindow();
  window->StartUp();
  // Fails the test if the update check is still running after kWaitMs (10 000 ms).
  ASSERT_TRUE(QTest::qWaitFor([this] { return !CheckingUpdate(); }, kWaitMs));
}

LoginDialog& WindowFixture::OpenLogin() {
  StartUp();
  EXPECT_TRUE(window->isVisible());
  LoginDialog* dialog = nullptr;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        // The assignment inside the condition keeps the found dialog for the return below.
        return (dialog = window->findChild<LoginDialog*>()) != nullptr && dialog->isVisible();
      },
      kWaitMs));
  return *dialog;
}

void WindowFixture::SignIn(const std::string& qq, const std::string& password, bool waitForEngine) {
  LoginDialog* dialog = window->findChild<LoginDialog*>();
  // If an earlier dialog has closed, the window opens a fresh one.
  if (dialog == nullptr) {
    window->OpenLogin();
    dialog = window->findChild<LoginDialog*>();
  }
  ASSERT_NE(dialog, nullptr);
  // The focus waits in the password field, so that the click on "登录" leaves no number field
  // and runs no second check.
  dialog->PasswordEdit()->setFocus();
  dialog->QqBox()->setEditText(QString::fromStdString(qq));
  // Runs the number check as leaving the number field would, and the next line waits until that
  // check has finished.
  dialog->QQUserExit();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->IsChecking(); }, kWaitMs));
  dialog->PasswordEdit()->setText(QString::fromStdString(password));
  // A code is entered only when the check has enabled the field, using the last captcha the server
  // issued.
  if (dialog->CodeEdit()->isEnabled()) {
    dialog->CodeEdit()->setText(QString::fromStdString(server->LastCaptchaCode()));
  }
  bool handed = false;
  // The slot captures `handed` by reference, so it is disconnected below, before that local goes
  // out of scope.
  auto connection =
      QObject::connect(window.get(), &MainWindow::LoginHandedOver, [&] { handed = true; });
  // The dialog may be deleted once the login goes through, so it is watched through a QPointer.
  QPointer<LoginDialog> open = dialog;
  QTest::mouseClick(dialog->LoginButton(), Qt::LeftButton);
  if (waitForEngine) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return handed; }, kWaitMs));
  } else {
    ASSERT_TRUE(QTest::qWaitFor([&] { return open.isNull() || !open->isVisible(); }, kWaitMs));
  }
  QObject::disconnect(connection);
}

void WindowFixture::OpenPage(const QString& name) {
  QWidget* account = Part<QStackedWidget>("AccountPages")->currentWidget();
  ASSERT_NE(account, nullptr);
  auto* page = account->findChild<QWidget*>(name);
  ASSERT_NE(page, nullptr) << name.toStdString();
  QTabWidget* tabs = nullptr;
  // Walks up from the page to the nearest QTabWidget that holds it.
  for (QWidget* up = page->parentWidget(); up != nullptr && tabs == nullptr;
       up = up->parentWidget()) {
    tabs = qobject_cast<QTabWidget*>(up);
  }
  ASSERT_NE(tabs, nullptr) << name.toStdString();
  window->show();
  tabs->setTabVisible(tabs->indexOf(page), true);
  tabs->setCurrentWidget(page);
  ASSERT_TRUE(page->isVisible()) << name.toStdString();
}

QMessageBox* WindowFixture::Message(const QString& text) const {
  // Searches all widgets rather than only top-level ones, so a box that has a parent is found too.
  for (QWidget* top : QApplication::allWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(top);
    if (box != nullptr && box->isVisible() && box->text() == text) return box;
  }
  return nullptr;
}

void WindowFixture::Dismiss(const QString& text) {
  QMessageBox* box = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (box = Message(text)) != nullptr; }, kWaitMs))
      << text.toStdString();
  QTest::mouseClick(box->buttons().first(), Qt::LeftButton);
  QCoreApplication::processEvents();
}

std::vector<std::string> WindowFixture::JournalPaths() const {
  std::vector<std::string> paths;
  for (const auto& entry : server->Journal()) paths.push_back(entry.path);
  return paths;
}

void WindowFixture::ServeManifest(const std::string& body) {
  server->ServeFile("/vd/card.xml", body);
}

// An index outside the model gives an invalid value, which reads as an empty string.
QString Cell(const QTableView* view, int row, int column) {
  return view->model()->index(row, column).data().toString();
}

void SaveScreenshot(QWidget& widget, const QString& name) {
  // Creates the folder if it is missing, because save fails on a path whose folder does not exist.
  QDir().mkpath(VANDRI_SCREENSHOT_DIR);
  const QString path = QString(VANDRI_SCREENSHOT_DIR) + "/" + name + ".png";
  ASSERT_TRUE(widget.grab().save(path)) << path.toStdString();
}

}  // namespace vandri::app::test
