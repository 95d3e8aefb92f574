/*
 * Keeps one account's statistics as plain state (the days, each day's counts, the money and mana
 * lines, today's money marks) and mirrors it into charts that are made only on first show.
 * ShowLedger resets, reads the ledger on a worker and, when the reading arrives, replays the rows
 * committed in the meantime. From then on AddRow applies each row through ApplyRow and redraws
 * only what the returned Change names. A generation counter drops readings started for an earlier
 * account or before a Clear. Export writes a CSV on a worker and reports the outcome through Said.
 */
#include "app/main/StatisticsPanel.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <algorithm>
#include <sstream>

#include "app/dialogs/CsvExportDialog.h"
#include "app/main/StatisticsReading.h"
#include "app/main/Worker.h"
#include "core/ledger/Ledger.h"
#include "core/ledger/LedgerText.h"
#include "core/session/AtomicFile.h"

namespace vandri::app {
namespace {

// Result of an export worker: the rows written, or the text of the exception that stopped it.
struct Exported {
  std::int64_t rows = 0;
  std::string problem;
};

}  // namespace

StatisticsPanel::StatisticsPanel(QWidget* parent) : QWidget(parent) {
  setObjectName("StatisticsPanel");
  today_ = new QLabel;
  today_->setObjectName("StatisticsToday");
  export_ = new QPushButton("导出CSV…");
  export_->setObjectName("ExportCsvButton");
  export_->setEnabled(false);
  connect(export_, &QPushButton::clicked, this, &StatisticsPanel::OpenExport);
  // Where the charts go once they are made; the page is laid out as if they were there.
  chartArea_ = new QWidget;
  chartArea_->setMinimumHeight(120);
  auto* charts = new QHBoxLayout(chartArea_);
  charts->setContentsMargins(0, 0, 0, 0);
  charts->setSpacing(4);

  auto* top = new QHBoxLayout;
  top->addWidget(today_, 1);
  top->addWidget(export_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addLayout(top);
  layout->addWidget(chartArea_, 1);
  // Gives the panel its days and an empty label before any account; ShowEverything does nothing
  // yet, since no charts exist.
  Clear();
}

StatisticsPanel::~StatisticsPanel() = default;

// Qt Charts costs a sign-in tens of milliseconds and an account megabytes: an account whose
// statistics are never looked at has no charts.
void StatisticsPanel::showEvent(QShowEvent* event) {
  if (!charts_) {
    // The layout is the QHBoxLayout made in the constructor, so the cast holds; the charts are
    // filled at once from whatever the panel already holds.
    charts_ = std::make_unique<StatisticsCharts>(*static_cast<QBoxLayout*>(chartArea_->layout()));
    ShowEverything();
  }
  QWidget::showEvent(event);
}

void StatisticsPanel::Reset() {
  // Bumping the generation makes any reading still under way be dropped when it arrives.
  ++generation_;
  file_.clear();
  account_.clear();
  loaded_ = false;
  lastId_ = 0;
  waiting_.clear();
  moneyBefore_ = firstMoneyToday_ = lastMoneyToday_ = lastMoney_ = std::nullopt;
  money_ = mana_ = ChartLine{};
  counts_ = {};
  days_.clear();
}

void StatisticsPanel::Clear() {
  Reset();
  // Reset left days_ empty; MoveDays refills it with kDays days, which ShowToday and the charts
  // index from front and back.
  MoveDays(DayOf(BeijingTime{}));
  today_->clear();
  export_->setEnabled(false);
  ShowEverything();
}

void StatisticsPanel::ShowLedger(const std::filesystem::path& file, const std::string& account,
                                 BeijingTime today) {
  Reset();
  file_ = file;
  account_ = account;
  export_->setEnabled(true);
  MoveDays(DayOf(today));
  // Taken before the worker starts and copied into it, so the reading thins the lines to the same
  // width that AddPoint later uses here.
  columns_ = Columns();
  ShowToday();
  ShowEverything();
  RunOnWorker<StatisticsReading>(
      this,
      [file, first = days_.front(), last = days_.back(), columns = columns_] {
        return ReadStatistics(file, first, last, columns);
      },
      [this, generation = generation_](StatisticsReading reading) {
        // Another account's, or one cleared since, is dropped.
        if (generation == generation_) OnLoaded(std::move(reading));
      });
}

// The chart is never wider than the screen it is on.
int StatisticsPanel::Columns() const {
  const QScreen* shown = screen();
  // With no screen yet, 1920 columns are assumed.
  if (shown == nullptr) return 1920;
  // Physical pixels: a width of 1280 at ratio 1.5 gives 1920 columns; the result is never below 1.
  return std::max(1, static_cast<int>(shown->geometry().width() * shown->devicePixelRatio()));
}

void StatisticsPanel::OnLoaded(StatisticsReading reading) {
  // Set before the problem check, so a failed reading also stops AddRow from queueing rows; after
  // a failure the counts and lines stay empty.
  loaded_ = true;
  if (!reading.problem.empty()) {
    today_->setText("统计读取失败：" + QString::fromStdString(reading.problem));
    return;
  }
  for (const DayTotals& day : reading.days) {
    // Only days of the reading that are among days_ are counted; others are skipped.
    const auto at = std::find(days_.begin(), days_.end(), day.day);
    if (at == days_.end()) continue;
    DayCounts& counts = counts_[static_cast<std::size_t>(at - days_.begin())];
    // Each bar takes its DayTotals field through the member pointer in DayBars.
    for (std::size_t k = 0; k < kDayBars; ++k) counts[k] = day.*DayBars()[k].total;
  }
  money_ = std::move(reading.money);
  mana_ = std::move(reading.mana);
  lastId_ = reading.lastId;
  moneyBefore_ = reading.moneyBefore;
  firstMoneyToday_ = reading.firstMoneyToday;
  lastMoneyToday_ = reading.lastMoneyToday;
  lastMoney_ = reading.lastMoney;
  // What the ledger committed while it was being read, and the reading did not hold.
  std::vector<LedgerRow> waiting;
  // Swapped out first, so waiting_ is empty afterwards; ApplyRow skips every row whose id the
  // reading already covered, through lastId_.
  waiting.swap(waiting_);
  for (const LedgerRow& row : waiting) ApplyRow(row);
  ShowToday();
  ShowEverything();
}

void StatisticsPanel::AddRow(const LedgerRow& row) {
  // Before ShowLedger, or after Clear, account_ is empty and every row is ignored.
  if (account_.empty() || row.account != account_) return;
  if (!loaded_) {
    waiting_.push_back(row);
    return;
  }
  const Change change = ApplyRow(row);
  ShowToday();
  ShowRow(change);
}

StatisticsPanel::Change StatisticsPanel::ApplyRow(const LedgerRow& row) {
  Change change;
  if (row.id <= lastId_) return change;  // the reading held it already
  lastId_ = row.id;
  const std::string day = DayOf(row.time);
  // A row past the last day moves the days so that its day is last: with days ending on day D, a
  // row on day D+2 drops the two oldest days and their counts. The last money known then becomes
  // the baseline for the new today.
  if (day > days_.back()) {
    MoveDays(day);
    moneyBefore_ = lastMoney_;
    firstMoneyToday_ = lastMoneyToday_ = std::nullopt;
    change.daysMoved = true;
  }
  const int bar = BarOf(row.kind);
  const auto at = std::find(days_.begin(), days_.end(), day);
  // Kinds with no bar, and days no longer shown, count in no bar; change.day then stays -1.
  if (bar >= 0 && at != days_.end()) {
    change.day = static_cast<int>(at - days_.begin());
    change.bar = static_cast<std::size_t>(bar);
    ++counts_[static_cast<std::size_t>(change.day)][change.bar];
  }
  // Only money from today sets today's first and last marks, which ShowToday subtracts.
  if (row.money && day == days_.back()) {
    if (!firstMoneyToday_) firstMoneyToday_ = row.money;
    lastMoneyToday_ = row.money;
  }
  // Rows older than the first shown day add no points and leave lastMoney_ as it is.
  if (day < days_.front()) return change;
  const auto x = static_cast<double>(ChartTime(row.time));
  if (row.money) {
    lastMoney_ = row.money;
    change.money = AddPoint(money_, QPointF(x, static_cast<double>(*row.money)));
  }
  if (row.mana) change.mana = AddPoint(mana_, QPointF(x, static_cast<double>(*row.mana)));
  return change;
}

// A line grows by a point a row; once it holds twice what its slices keep, it is thinned again,
// so that a row costs the same on the hundredth day of play as on the first.
StatisticsPanel::LineChange StatisticsPanel::AddPoint(ChartLine& line, QPointF point) const {
  line.Append(point);
  // With 1920 columns the limit is 4 * 1920 + 2 = 7682 points, so the line is thinned when its
  // 7683rd point arrives.
  if (line.points.size() <= 4 * static_cast<qsizetype>(columns_) + 2) return LineChange::kPoint;
  const ShownSpan span = SpanOfDays(days_.front(), days_.back());
  line.Thin(span.from, span.to, columns_);
  // The whole line changed, so the chart has to replace every point rather than append one.
  return LineChange::kEvery;
}

// The days end at `last`; the counts of the days that stay move with them, and the lines lose
// the points of the days gone.
void StatisticsPanel::MoveDays(const std::string& last) {
  std::vector<std::string> days;
  // back runs from kDays - 1 down to 0, so the days are oldest first and days_.back() is `last`.
  for (int back = kDays - 1; back >= 0; --back) days.push_back(DayAfter(last, -back));
  std::array<DayCounts, kDays> counts{};
  for (std::size_t i = 0; i < days.size(); ++i) {
    const auto old = std::find(days_.begin(), days_.end(), days[i]);
    // Days that were not shown before start at zero counts.
    if (old != days_.end()) counts[i] = counts_[static_cast<std::size_t>(old - days_.begin())];
  }
  days_ = std::move(days);
  counts_ = counts;
  const ShownSpan span = SpanOfDays(days_.front(), days_.back());
  for (ChartLine* line : {&money_, &mana_}) {
    // Thinning is paid for only when the line starts before the new span.
    if (!line->points.isEmpty() && line->points.front().x() < span.from) {
      line->Thin(span.from, span.to, columns_);
    }
  }
}

void StatisticsPanel::ShowEverything() {
  if (!charts_) return;
  charts_->ShowDays(days_, counts_);
  // fit is true here, so each axis is fitted to its line rather than only widened.
  charts_->ShowLine(StatisticsCharts::Line::kMoney, money_, LineChange::kEvery, true);
  charts_->ShowLine(StatisticsCharts::Line::kMana, mana_, LineChange::kEvery, true);
}

void StatisticsPanel::ShowRow(const Change& change) {
  if (!charts_) return;
  // Moved days change every column, so everything is drawn again.
  if (change.daysMoved) {
    ShowEverything();
    return;
  }
  if (change.day >= 0) {
    charts_->ShowBar(change.day, change.bar, counts_[static_cast<std::size_t>(change.day)]);
  }
  // With kNone a series is left as it is, and its axis moves only if the values left its range.
  charts_->ShowLine(StatisticsCharts::Line::kMoney, money_, change.money, false);
  charts_->ShowLine(StatisticsCharts::Line::kMana, mana_, change.mana, false);
}

void StatisticsPanel::OpenExport() {
  if (file_.empty()) return;
  // The dialog's today is the last shown day, and the proposed file in the Documents folder is
  // named after the account and that day.
  const QDate today = QDate::fromString(QString::fromStdString(days_.back()), "yyyy-MM-dd");
  const QString name =
      QString("vandri-%1-%2.csv").arg(QString::fromStdString(account_), today.toString("yyyyMMdd"));
  auto* dialog = new CsvExportDialog(
      window(), today,
      QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(name));
  connect(dialog, &QDialog::accepted, this,
          [this, dialog] { Export(dialog->FirstDay(), dialog->LastDay(), dialog->Path()); });
  dialog->open();
}

// On a worker: a ledger of years is a file of megabytes.
void StatisticsPanel::Export(const std::string& first, const std::string& last,
                             const QString& path) {
  // Copied out, so the worker never reads members that a later ShowLedger may change.
  const std::filesystem::path file = file_;
  const std::filesystem::path target = path.toStdString();
  RunOnWorker<Exported>(
      this,
      [file, target, first, last] {
        Exported done;
        try {
          std::ostringstream csv;
          // The CSV is built in memory first and only then written to the target.
          done.rows = WriteCsv(Ledger(file, Ledger::Access::kRead), first, last, csv);
          WriteFileAtomically(target, csv.str());
        } catch (const std::exception& e) {
          // Any std::exception from reading or writing becomes the message put into the log.
          done.problem = e.what();
        }
        return done;
      },
      [this, path](const Exported& done) {
        emit Said(done.problem.empty()
                      ? QString("[系统]已导出%1条记录到%2。").arg(done.rows).arg(path)
                      : "[系统]导出CSV失败：" + QString::fromStdString(done.problem));
      });
}

void StatisticsPanel::ShowToday() {
  DayTotals totals;
  // Today is the last of days_, which MoveDays keeps at kDays entries.
  const int index = static_cast<int>(days_.size()) - 1;
  for (std::size_t k = 0; k < kDayBars; ++k) {
    totals.*DayBars()[k].total = counts_[static_cast<std::size_t>(index)][k];
  }
  if (lastMoneyToday_)
    totals.moneyChange = *lastMoneyToday_ - moneyBefore_.value_or(*firstMoneyToday_);
  today_->setText(QString::fromStdString(DaySummary("今日", totals)));
}

}  // namespace vandri::app
