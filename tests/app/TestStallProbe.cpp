#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "WindowFixture.h"
#include "app/TFormLogin.h"

namespace vandri::app::test {
namespace {

using StallProbe = WindowFixture;

// The longest gap between two ticks of a 5 ms timer while the login waits 3 s for its answer:
// the GUI thread never waits with it.
TEST_F(StallProbe, TheGuiThreadKeepsTurningWhileALoginWaitsForASlowServer) {
  TFormLogin& dialog = OpenLogin();
  dialog.QQUser()->setEditText("10001");
  dialog.QQUserExit();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.IsChecking(); }, kWaitMs));
  dialog.QQPASS()->setText("vandri01");
  server->AddFault("/login", sim::Fault(sim::FaultKind::kDelay, 0, {}, 3000));

  QElapsedTimer clockSinceTick;
  qint64 longest = 0;
  QTimer probe;
  probe.setInterval(5);
  QObject::connect(&probe, &QTimer::timeout,
                   [&] { longest = std::max(longest, clockSinceTick.restart()); });
  QElapsedTimer total;
  total.start();
  clockSinceTick.start();
  probe.start();
  // A plain event loop: QTest's own waiting sleeps between its turns and would be the stall.
  QEventLoop loop;
  QObject::connect(window.get(), &TFormCard::LoginHandedOver, &loop, &QEventLoop::quit);
  QTimer::singleShot(kWaitMs, &loop, &QEventLoop::quit);
  QTest::mouseClick(dialog.ButtonLogin(), Qt::LeftButton);
  loop.exec();
  probe.stop();
  ASSERT_EQ(handedOver.size(), 1u);
  EXPECT_GE(total.elapsed(), 2900);  // the delay was really there
  EXPECT_LT(longest, 50) << "longest stall " << longest << " ms";
  RecordProperty("longest_stall_ms", static_cast<int>(longest));
  std::printf("longest GUI stall during a 3 s login: %lld ms\n", static_cast<long long>(longest));
}

}  // namespace
}  // namespace vandri::app::test
