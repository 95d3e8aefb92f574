#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "GuiStallProbe.h"
#include "MarketCardSet.h"
#include "WindowFixture.h"
#include "app/dialogs/LoginDialog.h"
#include "app/main/CardEngine.h"
#include "app/main/QtHost.h"
#include "app/views/GameViews.h"
#include "sim/Catalogue.h"

namespace vandri::app::test {
namespace {

using StallProbe = WindowFixture;

constexpr int kBigCatalogue = 100000;

// The generated world with its catalogue grown to 100 000 cards in history themes of 14.
void ServeBigCatalogue(sim::SimOptions& options) {
  sim::Catalogue catalogue = sim::GenerateCatalogue(options.seed);
  int themeId = 5000;
  for (int id = 500000; static_cast<int>(catalogue.cards.size()) < kBigCatalogue; ++id) {
    if (id % 14 == 0) {
      catalogue.themes.push_back(
          sim::Theme{++themeId, "历史风格" + std::to_string(themeId), 2, 1262275200, 1, 1});
    }
    catalogue.cards.push_back(sim::Card{id, "春风之秋月" + std::to_string(id), themeId, 10});
  }
  options.catalogueXml = sim::CardInfoXml(catalogue);
}

class CycleStallProbe : public WindowFixture {
 protected:
  CycleStallProbe() : WindowFixture(ServeBigCatalogue) { realEngine = true; }
};

// Sign-in, the first reads and a whole cycle with a 100 000-card catalogue, the catalogue, the
// props and the main page each answering 3 s late: the GUI thread shows all of it and never
// waits with it.
TEST_F(CycleStallProbe, TheGuiThreadKeepsTurningThroughACycleWithAHugeCatalogueAndSlowAnswers) {
  LoginDialog& dialog = OpenLogin();
  SaveMarketCardSet(*server, data.path(), "10001");
  dialog.PasswordEdit()->setFocus();  // the number field left: the click on "登录" runs no check
  dialog.QqBox()->setEditText("10001");
  dialog.QQUserExit();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.IsChecking(); }, kWaitMs));
  dialog.PasswordEdit()->setText("vandri01");
  // The market's own read gives up sooner than that, as the game's page would.
  for (const char* path :
       {"/card/mk/card_info.xml", "/card/mk/props.xml", "/cgi-bin/card_user_mainpage"}) {
    server->AddFault(path, sim::Fault(sim::FaultKind::kDelay, 0, {}, 3000));
  }

  QEventLoop loop;
  bool cycled = false;
  QObject::connect(window.get(), &MainWindow::LoginHandedOver, &loop, [&] {
    QtHost& host = dynamic_cast<CardEngine&>(*LiveEngine()).Host();
    QObject::connect(&host, &QtHost::SnapshotArrived, &loop, [&](const auto& snapshot) {
      if (snapshot->catalogue && Part<QPushButton>("StartButton")->text() == "开始") {
        QTest::mouseClick(Part<QPushButton>("StartButton"), Qt::LeftButton);
      }
    });
    QObject::connect(&host, &QtHost::CycleEnded, &loop, [&] {
      cycled = true;
      loop.quit();
    });
  });
  QTimer::singleShot(120000, &loop, &QEventLoop::quit);
  QElapsedTimer total;
  total.start();
  GuiStallProbe probe;
  QTest::mouseClick(dialog.LoginButton(), Qt::LeftButton);
  loop.exec();
  const qint64 longest = probe.Longest();
  ASSERT_TRUE(cycled);
  EXPECT_GE(total.elapsed(), 8900);  // the three delays were really there
  EXPECT_GE(Only<GameViews>()->card().rowCount(), kBigCatalogue);
  EXPECT_GT(Only<GameViews>()->ShopCard1().rowCount(), 0)
      << Part<QPlainTextEdit>("LogView")->toPlainText().toStdString();
  EXPECT_LT(longest, 50) << "longest stall " << longest << " ms";
  RecordProperty("longest_stall_ms", static_cast<int>(longest));
  std::printf("longest GUI stall during a cycle with %d cards: %lld ms\n", kBigCatalogue,
              static_cast<long long>(longest));
}

// The login waits 3 s for its answer.
TEST_F(StallProbe, TheGuiThreadKeepsTurningWhileALoginWaitsForASlowServer) {
  LoginDialog& dialog = OpenLogin();
  dialog.PasswordEdit()->setFocus();  // the number field left: the click on "登录" runs no check
  dialog.QqBox()->setEditText("10001");
  dialog.QQUserExit();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.IsChecking(); }, kWaitMs));
  dialog.PasswordEdit()->setText("vandri01");
  server->AddFault("/login", sim::Fault(sim::FaultKind::kDelay, 0, {}, 3000));

  QElapsedTimer total;
  total.start();
  QEventLoop loop;
  QObject::connect(window.get(), &MainWindow::LoginHandedOver, &loop, &QEventLoop::quit);
  QTimer::singleShot(kWaitMs, &loop, &QEventLoop::quit);
  GuiStallProbe probe;
  QTest::mouseClick(dialog.LoginButton(), Qt::LeftButton);
  loop.exec();
  const qint64 longest = probe.Longest();
  ASSERT_EQ(handedOver.size(), 1u);
  EXPECT_GE(total.elapsed(), 2900);  // the delay was really there
  EXPECT_LT(longest, 50) << "longest stall " << longest << " ms";
  RecordProperty("longest_stall_ms", static_cast<int>(longest));
  std::printf("longest GUI stall during a 3 s login: %lld ms\n", static_cast<long long>(longest));
}

}  // namespace
}  // namespace vandri::app::test
