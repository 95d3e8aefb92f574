#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "WindowFixture.h"
#include "app/main/CardEngine.h"
#include "app/main/NextCycleView.h"
#include "app/views/PlanModel.h"
#include "core/engine/CyclePlan.h"
#include "core/settings/SettingsFiles.h"

namespace vandri::app::test {
namespace {

class NextCycleWindow : public WindowFixture {
 protected:
  // Theme 11 of the practice catalogue, alone, for account 10001; written before it signs in.
  TCardSet Sets() {
    TCardSet sets = NewCardSet();
    sets.firstTheme = sets.secondTheme = 11;
    sets.firstGift = sets.secondGift = 1;
    sets.twoSets = false;
    sets.firstFriend = "20001";
    sets.secondFriend = "20002";
    return sets;
  }
  void WriteSettings(const TCardSet& sets) {
    const SettingsFiles files(data.path());
    files.SaveCardSet("10001", sets);
    files.SaveCardNum("10001", NewCardNum());
  }
  // Signs 10001 in with an engine of the practice server and waits until its reads are shown;
  // their last snapshot.
  std::shared_ptr<const EngineSnapshot> SignInAndRead() {
    realEngine = true;
    SignIn("10001", "vandri01");
    auto* engine = dynamic_cast<CardEngine*>(LiveEngine());
    EXPECT_NE(engine, nullptr);
    if (engine == nullptr) return nullptr;
    // The reads end with both lists built.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          const auto last = engine->Snapshot();
          return last && last->Card_1 && !last->Card_1->Empty();
        },
        kWaitMs));
    QCoreApplication::processEvents();
    return engine->Snapshot();
  }
  // What the page "下一步" shows, a row per action: what, card, why.
  QStringList Rows() const {
    const QAbstractItemModel& plan = Only<NextCycleView>()->Model();
    const auto cell = [&plan](int r, int c) { return plan.index(r, c).data().toString(); };
    QStringList rows;
    for (int r = 0; r < plan.rowCount(); ++r)
      rows << cell(r, 0) + "|" + cell(r, 1) + "|" + cell(r, 2) + "|" + cell(r, 3);
    return rows;
  }
  static QStringList RowsOf(const CyclePlan& plan) {
    QStringList rows;
    for (std::size_t i = 0; i < plan.actions.size(); ++i) {
      const PlannedAction& a = plan.actions[i];
      QString reason = QString::fromStdString(a.reason);
      if (a.switchedOff) reason += "；设置为不自动执行";
      if (a.waitsForAnswer) reason += "；" + QString::fromStdString(a.awaits);
      rows << QString::number(i + 1) + "|" + QString::fromStdString(a.action) + "|" +
                  QString::fromStdString(a.cardName) + "|" + reason;
    }
    return rows;
  }
  QLabel* Countdown() const { return Part<QLabel>("SysStatusPanel2"); }
  void ShowPlanPage() {
    auto* activity = Part<QTabWidget>("ActivityTabs");
    activity->setCurrentIndex(2);  // "炼卡进度"
    auto* progress = activity->widget(2)->findChild<QTabWidget*>("PageProgress");
    ASSERT_NE(progress, nullptr);
    progress->setCurrentWidget(Part<QWidget>("TabPlan"));
  }
};

// The page shows the plan of the snapshot on show with the settings of the window; a set saved
// in the window shows its plan at once, and the game hears nothing of it.
TEST_F(NextCycleWindow, ThePlanOfTheShownSnapshotFollowsTheSettingsWithoutARequest) {
  const TCardSet sets = Sets();
  WriteSettings(sets);
  OpenLogin();
  const auto snapshot = SignInAndRead();
  ASSERT_NE(snapshot, nullptr);
  const CyclePlan plan = PlanFromSnapshot(*snapshot, sets, NewCardNum(), clock.BeijingNow());
  ASSERT_FALSE(plan.actions.empty());
  EXPECT_EQ(Rows(), RowsOf(plan));
  EXPECT_EQ(Countdown()->text(), "已暂停");  // the engine waits for "开始"
  // The page made at its first showing shows the plan at once.
  ShowPlanPage();
  EXPECT_EQ(Part<QTableView>("PlanView")->model()->rowCount(),
            static_cast<int>(plan.actions.size()));
  EXPECT_TRUE(Part<QLabel>("PlanSummary")->text().startsWith("下一轮（"));
  SaveScreenshot(*window, "main-window-next-step");

  TCardSet other = sets;
  other.firstTheme = other.secondTheme = 12;
  other.firstGift = other.secondGift = 2;
  const CyclePlan otherPlan = PlanFromSnapshot(*snapshot, other, NewCardNum(), clock.BeijingNow());
  ASSERT_NE(RowsOf(otherPlan), RowsOf(plan));
  const std::size_t requests = JournalPaths().size();
  ASSERT_TRUE(MainWindowProbe::SaveCardSet(*window, other));
  EXPECT_EQ(Rows(), RowsOf(otherPlan));  // before the engine has even heard of it
  // The engine builds its lists anew for the new sets and shows them: the same plan, no request.
  QTest::qWait(200);
  EXPECT_EQ(Rows(), RowsOf(otherPlan));
  EXPECT_EQ(JournalPaths().size(), requests);
}

// The third panel of the status bar counts down to the next cycle on the window's clock, with
// the Beijing time in its tool tip; a paused engine shows "已暂停".
TEST_F(NextCycleWindow, TheStatusBarCountsDownToTheNextCycle) {
  TCardSet sets = Sets();
  sets.drawRandomCards = false;  // so that the plan goes on past the draw
  WriteSettings(sets);
  OpenLogin();
  const auto read = SignInAndRead();
  ASSERT_NE(read, nullptr);
  // The same account signed out and in again with an engine that only records: the window's
  // own clock and an engine started by "开始" are all the countdown needs.
  realEngine = false;
  Action("SignOutAction")->trigger();
  SignIn("10001", "vandri01");
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return !engines.empty() && LiveEngine() == engines.back(); }, kWaitMs));
  auto next = std::make_shared<EngineSnapshot>(*read);
  next->values.nextCycle = BeijingTime{clock.BeijingNow().unixMs + 290'000};
  window->ShowSnapshot(next);
  auto* view = window->findChild<NextCycleView*>();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(Countdown()->text(), "已暂停");

  QTest::mouseClick(Part<QPushButton>("StartButton"), Qt::LeftButton);
  ASSERT_FALSE(engines.back()->paused);
  EXPECT_EQ(Countdown()->text(), "下次执行：00:04:50");
  EXPECT_EQ(Countdown()->toolTip(),
            QString::fromStdString("下次执行时间：" + FormatStamp(next->values.nextCycle) +
                                   "（北京时间）"));
  const struct {
    int advanceMs;
    const char* shown;
  } ticks[] = {{500, "下次执行：00:04:50"},
               {500, "下次执行：00:04:49"},
               {229'000, "下次执行：00:01:00"},
               {59'999, "下次执行：00:00:01"},
               {1, "正在执行"}};
  ShowPlanPage();
  for (const auto& [advanceMs, shown] : ticks) {
    clock.Advance(std::chrono::milliseconds(advanceMs));
    view->Tick();
    EXPECT_EQ(Countdown()->text(), shown) << advanceMs;
    if (QString(shown) == "下次执行：00:01:00") SaveScreenshot(*window, "main-window-countdown");
  }
  QTest::mouseClick(Part<QPushButton>("StartButton"), Qt::LeftButton);
  EXPECT_EQ(Countdown()->text(), "已暂停");
}

}  // namespace
}  // namespace vandri::app::test
