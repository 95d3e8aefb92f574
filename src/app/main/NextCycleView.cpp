/*
 * Keeps the plan page and the status-bar countdown current on the GUI thread. The constructor
 * starts a one-second timer whose Tick redraws both, while Show, UseSettings and Clear replace the
 * snapshot or settings held and redraw at once. ShowPlan builds the plan from the held snapshot,
 * the held card settings and the clock's present time, filling the model even before ShowIn gives
 * it a list to show in. ShowCountdown asks the engine callback on each pass instead of keeping an
 * engine.
 */
#include "app/main/NextCycleView.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTimer>

#include "app/main/EngineSession.h"
#include "app/views/PlanModel.h"
#include "app/widgets/CardTableView.h"
#include "core/engine/CyclePlan.h"
#include "core/session/Clock.h"

namespace vandri::app {
namespace {

constexpr int kTickMs = 1000;

// "HH:MM:SS" of a span, rounded up to whole seconds: the last second shows 00:00:01.
QString Span(std::int64_t ms) {
  // Adding 999 rounds up: 1500 ms gives 2 seconds, 1 ms gives 1 and 1000 ms stays 1; hours do not
  // wrap, so 90000 seconds shows "25:00:00".
  const std::int64_t seconds = (ms + 999) / 1000;
  return QString("%1:%2:%3")
      .arg(seconds / 3600, 2, 10, QChar('0'))
      .arg(seconds / 60 % 60, 2, 10, QChar('0'))
      .arg(seconds % 60, 2, 10, QChar('0'));
}

}  // namespace

NextCycleView::NextCycleView(QLabel* countdown, const Clock* clock,
                             std::function<const EngineSession*()> engine, QObject* parent)
    : QObject(parent),
      countdown_(countdown),
      clock_(clock),
      engine_(std::move(engine)),
      model_(new PlanModel(this)),
      timer_(new QTimer(this)),
      sets_(NewCardSet()),
      numbers_(NewCardNum()) {
  timer_->setObjectName("NextCycleTimer");
  timer_->setInterval(kTickMs);
  connect(timer_, &QTimer::timeout, this, &NextCycleView::Tick);
  // The timer is a child of the view, so it is released with it.
  timer_->start();
  // No snapshot yet, so this only clears the model; the summary line is still null until ShowIn.
  ShowPlan();
}

void NextCycleView::ShowIn(QTableView* planView, QLabel* summary) {
  // A null list, or the one already shown, is ignored, so the model is not set up on the same view
  // twice.
  if (planView == nullptr || planView == planView_) return;
  planView_ = planView;
  summary_ = summary;
  ShowCardModel(planView, model_, PlanModel::Columns());
  planView->horizontalHeader()->setStretchLastSection(true);
  ShowPlan();
}

void NextCycleView::Show(std::shared_ptr<const EngineSnapshot> snapshot) {
  snapshot_ = std::move(snapshot);
  ShowPlan();
  ShowCountdown();
}

void NextCycleView::UseSettings(const TCardSet& sets, const TCardNum& numbers) {
  sets_ = sets;
  numbers_ = numbers;
  ShowPlan();
}

void NextCycleView::Clear() {
  snapshot_.reset();
  ShowPlan();
  ShowCountdown();
}

void NextCycleView::Tick() {
  ShowPlan();
  ShowCountdown();
}

void NextCycleView::ShowPlan() {
  // Without a snapshot, its catalogue or a clock there is nothing to plan: the list empties and
  // the placeholder line shows.
  if (!snapshot_ || !snapshot_->catalogue || clock_ == nullptr) {
    model_->Show({});
    ShowSummary("读取游戏数据后，这里显示下一轮要执行的动作。");
    return;
  }
  // The plan depends on the present time, which is why each Tick builds it again.
  const CyclePlan plan = PlanFromSnapshot(*snapshot_, sets_, numbers_, clock_->BeijingNow());
  model_->Show(plan.actions);
  QString text = "下一轮（" + QString::fromStdString(FormatStamp(plan.at)) + "）";
  if (plan.actions.empty()) {
    text += plan.shortCycle ? "只检查商店和每日奖励，没有要执行的动作。" : "没有要执行的动作。";
  } else if (plan.actions.back().waitsForAnswer) {
    text += QString("的前%1步；最后一步之后的步骤要等游戏回答。").arg(plan.actions.size());
  } else {
    text += QString("共%1步。").arg(plan.actions.size());
  }
  ShowSummary(text);
}

void NextCycleView::ShowSummary(const QString& text) {
  if (summary_ != nullptr) summary_->setText(text);
}

void NextCycleView::ShowCountdown() {
  if (countdown_ == nullptr) return;
  // The callback itself may be empty, and may answer null when there is no engine.
  const EngineSession* engine = engine_ ? engine_() : nullptr;
  if (engine == nullptr || clock_ == nullptr) {
    countdown_->clear();
    countdown_->setToolTip({});
    return;
  }
  if (engine->IsPaused()) {
    countdown_->setText("已暂停");
    countdown_->setToolTip({});
    return;
  }
  const BeijingTime next = snapshot_ ? snapshot_->values.nextCycle : BeijingTime{};
  // For example, a next cycle at 10:00:00.000 with the clock at 09:59:58.500 leaves 1500 ms, shown
  // as "00:00:02".
  const std::int64_t left = next.unixMs - clock_->BeijingNow().unixMs;
  // A due or past time shows the running text rather than a negative span.
  if (left <= 0) {
    countdown_->setText("正在执行");
    countdown_->setToolTip({});
    return;
  }
  countdown_->setText("下次执行：" + Span(left));
  countdown_->setToolTip("下次执行时间：" + QString::fromStdString(FormatStamp(next)) +
                         "（北京时间）");
}

}  // namespace vandri::app
