#include "app/main/StatisticsPanel.h"

#include <QDateTime>
#include <QDir>
#include <QGraphicsLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLegend>
#include <QtCharts/QLineSeries>
#include <QtCharts/QStackedBarSeries>
#include <QtCharts/QValueAxis>
#include <algorithm>
#include <sstream>

#include "app/dialogs/CsvExportDialog.h"
#include "app/main/Worker.h"
#include "core/ledger/Ledger.h"
#include "core/ledger/LedgerText.h"
#include "core/session/AtomicFile.h"

namespace vandri::app {
namespace {

constexpr std::int64_t kDayMs = 86'400'000;

// The bars of a day, in the order of the legend, and the kind each counts.
struct Bar {
  const char* caption;
  const char* kind;
  int DayTotals::*total;
};
constexpr Bar kBars[] = {
    {"炼卡", "card_into_stove", &DayTotals::refined},
    {"买入", "purchase", &DayTotals::bought},
    {"卖出", "sale", &DayTotals::sold},
    {"提交", "set_handed_in", &DayTotals::handedIn},
    {"验证码", "code_asked", &DayTotals::codes},
};

// The axis shows times on the computer's clock; the player thinks in Beijing time, so a point
// goes where its Beijing wall-clock reading falls on the computer's.
qint64 ChartTime(BeijingTime time) {
  const qint64 offsetMs =
      static_cast<qint64>(QDateTime::fromMSecsSinceEpoch(time.unixMs).offsetFromUtc()) * 1000;
  return time.unixMs + kBeijingOffsetSeconds * 1000 - offsetMs;
}

// The page is small: the charts give up their margins, and their legends go in one row under
// the plot.
QChartView* ChartView(const char* objectName, QChart* chart) {
  chart->setMargins(QMargins(0, 0, 0, 0));
  chart->layout()->setContentsMargins(0, 0, 0, 0);
  chart->setBackgroundRoundness(0);
  chart->legend()->setAlignment(Qt::AlignBottom);
  chart->legend()->setMarkerShape(QLegend::MarkerShapeRectangle);
  QFont legend = chart->legend()->font();
  legend.setPointSizeF(legend.pointSizeF() * 0.8);
  chart->legend()->setFont(legend);
  auto* view = new QChartView(chart);
  view->setObjectName(objectName);
  view->setRenderHint(QPainter::Antialiasing);
  view->setMinimumHeight(120);
  return view;
}

QFont SmallFont(QFont font) {
  font.setPointSizeF(font.pointSizeF() * 0.75);
  return font;
}

// A count on an axis: whole numbers, three of them, small.
QValueAxis* NumberAxis() {
  auto* axis = new QValueAxis;
  axis->setLabelFormat("%d");
  axis->setTickCount(3);
  axis->setLabelsFont(SmallFont(axis->labelsFont()));
  return axis;
}

// Widens `range` to hold `value`, and the axis with it, with a little room above and below.
void Widen(QValueAxis* axis, std::optional<std::pair<double, double>>& range, double value) {
  const auto before = range;
  range = range ? std::pair{std::min(range->first, value), std::max(range->second, value)}
                : std::pair{value, value};
  if (range == before) return;
  const double room = std::max(1.0, (range->second - range->first) * 0.05);
  axis->setRange(std::max(0.0, range->first - room), range->second + room);
}

struct Exported {
  std::int64_t rows = 0;
  std::string problem;
};

struct Reading {
  std::uint64_t generation = 0;
  LedgerStatistics statistics;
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

  auto* daily = new QChart;
  // One column a day, its kinds stacked: a day of one kind alone stands on its day, not beside
  // the empty places of the other four.
  auto* bars = new QStackedBarSeries;
  bars->setBarWidth(0.6);
  for (const Bar& bar : kBars) {
    auto* set = new QBarSet(QString::fromUtf8(bar.caption));
    sets_.push_back(set);
    bars->append(set);
  }
  daily->addSeries(bars);
  dayAxis_ = new QBarCategoryAxis;
  dayAxis_->setLabelsFont(SmallFont(dayAxis_->labelsFont()));
  countAxis_ = NumberAxis();
  daily->addAxis(dayAxis_, Qt::AlignBottom);
  daily->addAxis(countAxis_, Qt::AlignLeft);
  bars->attachAxis(dayAxis_);
  bars->attachAxis(countAxis_);
  dailyView_ = ChartView("DailyChart", daily);

  auto* values = new QChart;
  money_ = new QLineSeries;
  money_->setName("金币");
  mana_ = new QLineSeries;
  mana_->setName("魔力");
  values->addSeries(money_);
  values->addSeries(mana_);
  timeAxis_ = new QDateTimeAxis;
  timeAxis_->setFormat("MM-dd");
  timeAxis_->setTickCount(3);
  timeAxis_->setLabelsFont(SmallFont(timeAxis_->labelsFont()));
  moneyAxis_ = NumberAxis();
  manaAxis_ = NumberAxis();
  values->addAxis(timeAxis_, Qt::AlignBottom);
  values->addAxis(moneyAxis_, Qt::AlignLeft);
  values->addAxis(manaAxis_, Qt::AlignRight);
  money_->attachAxis(timeAxis_);
  money_->attachAxis(moneyAxis_);
  mana_->attachAxis(timeAxis_);
  mana_->attachAxis(manaAxis_);
  valuesView_ = ChartView("ValuesChart", values);

  auto* top = new QHBoxLayout;
  top->addWidget(today_, 1);
  top->addWidget(export_);
  auto* charts = new QHBoxLayout;
  charts->setSpacing(4);
  charts->addWidget(dailyView_, 2);
  charts->addWidget(valuesView_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addLayout(top);
  layout->addLayout(charts, 1);
  Clear();
}

int StatisticsPanel::SetOf(const std::string& kind) {
  for (std::size_t i = 0; i < std::size(kBars); ++i) {
    if (kind == kBars[i].kind) return static_cast<int>(i);
  }
  return -1;
}

void StatisticsPanel::Clear() {
  ++generation_;
  file_.clear();
  account_.clear();
  loaded_ = false;
  lastId_ = 0;
  waiting_.clear();
  moneyBefore_ = firstMoneyToday_ = lastMoneyToday_ = lastMoney_ = std::nullopt;
  money_->clear();
  mana_->clear();
  ShowLonePoints();
  moneyRange_ = manaRange_ = std::nullopt;
  moneyAxis_->setRange(0, 1);
  manaAxis_->setRange(0, 1);
  days_.clear();
  SetDays(DayOf(BeijingTime{}));
  today_->clear();
  export_->setEnabled(false);
}

void StatisticsPanel::ShowLedger(const std::filesystem::path& file, const std::string& account,
                                 BeijingTime today) {
  Clear();
  file_ = file;
  account_ = account;
  export_->setEnabled(true);
  days_.clear();
  SetDays(DayOf(today));
  ShowToday();
  const std::uint64_t generation = generation_;
  const std::string first = days_.front();
  const std::string last = days_.back();
  RunOnWorker<Reading>(
      this,
      [file, generation, first, last] {
        Reading reading{generation, {}, {}};
        std::error_code ec;
        if (!std::filesystem::exists(file, ec)) return reading;  // nothing written yet
        try {
          reading.statistics = Ledger(file, Ledger::Access::kRead).Statistics(first, last);
        } catch (const std::exception& e) {
          reading.problem = e.what();
        }
        return reading;
      },
      [this](const Reading& reading) {
        OnLoaded(reading.generation, reading.statistics, reading.problem);
      });
}

void StatisticsPanel::OnLoaded(std::uint64_t generation, const LedgerStatistics& statistics,
                               const std::string& problem) {
  if (generation != generation_) return;  // another account's, or one cleared since
  loaded_ = true;
  if (!problem.empty()) {
    today_->setText("统计读取失败：" + QString::fromStdString(problem));
    return;
  }
  for (const DayTotals& day : statistics.days) {
    const auto at = std::find(days_.begin(), days_.end(), day.day);
    if (at == days_.end()) continue;
    const auto index = static_cast<int>(at - days_.begin());
    for (std::size_t s = 0; s < sets_.size(); ++s) sets_[s]->replace(index, day.*kBars[s].total);
  }
  moneyBefore_ = statistics.moneyBeforeLast;
  for (const ValuePoint& point : statistics.values) {
    if (point.money && DayOf(point.time) == days_.back()) {
      if (!firstMoneyToday_) firstMoneyToday_ = point.money;
      lastMoneyToday_ = point.money;
    }
    AddPoint(point.time, point.money, point.mana);
  }
  lastId_ = statistics.lastId;
  qreal highest = 0;
  for (int i = 0; i < kDays; ++i) highest = std::max(highest, DayHeight(i));
  countAxis_->setRange(0, std::max<qreal>(4, highest + 1));
  // What the ledger committed while it was being read, and the reading did not hold.
  std::vector<LedgerRow> waiting;
  waiting.swap(waiting_);
  for (const LedgerRow& row : waiting) ApplyRow(row);
  ShowToday();
}

void StatisticsPanel::AddRow(const LedgerRow& row) {
  if (account_.empty() || row.account != account_) return;
  if (!loaded_) {
    waiting_.push_back(row);
    return;
  }
  ApplyRow(row);
  ShowToday();
}

void StatisticsPanel::ApplyRow(const LedgerRow& row) {
  if (row.id <= lastId_) return;  // the reading held it already
  lastId_ = row.id;
  const std::string day = DayOf(row.time);
  if (day > days_.back()) {
    SetDays(day);
    moneyBefore_ = lastMoney_;
    firstMoneyToday_ = lastMoneyToday_ = std::nullopt;
  }
  const int set = SetOf(row.kind);
  const auto at = std::find(days_.begin(), days_.end(), day);
  if (set >= 0 && at != days_.end()) {
    const auto index = static_cast<int>(at - days_.begin());
    QBarSet* bars = sets_[static_cast<std::size_t>(set)];
    bars->replace(index, bars->at(index) + 1);
    const qreal height = DayHeight(index);
    if (height >= countAxis_->max()) countAxis_->setRange(0, height + 1);
  }
  if (row.money && day == days_.back()) {
    if (!firstMoneyToday_) firstMoneyToday_ = row.money;
    lastMoneyToday_ = row.money;
  }
  AddPoint(row.time, row.money, row.mana);
}

// The days end at `last`; the bars of the days that stay move with them.
void StatisticsPanel::SetDays(const std::string& last) {
  std::vector<std::string> days;
  for (int back = kDays - 1; back >= 0; --back) days.push_back(DayAfter(last, -back));
  std::vector<std::vector<qreal>> kept(sets_.size(), std::vector<qreal>(kDays, 0));
  for (int i = 0; i < kDays; ++i) {
    const auto old = std::find(days_.begin(), days_.end(), days[static_cast<std::size_t>(i)]);
    if (old == days_.end()) continue;
    const auto from = static_cast<int>(old - days_.begin());
    for (std::size_t s = 0; s < sets_.size(); ++s) {
      if (from < sets_[s]->count()) kept[s][static_cast<std::size_t>(i)] = sets_[s]->at(from);
    }
  }
  days_ = std::move(days);
  // The day of the month alone: fourteen dates side by side have room for no more, and no two
  // of them share it.
  QStringList captions;
  for (const std::string& day : days_) {
    captions.append(QString::number(std::stoi(day.substr(8))));
  }
  for (std::size_t s = 0; s < sets_.size(); ++s) {
    sets_[s]->remove(0, sets_[s]->count());
    for (const qreal value : kept[s]) sets_[s]->append(value);
  }
  dayAxis_->setCategories(captions);
  const BeijingTime start = DayStart(days_.front()).value_or(BeijingTime{});
  const BeijingTime end = DayStart(days_.back()).value_or(BeijingTime{});
  // To the last moment of the last day, which the axis then names.
  timeAxis_->setRange(
      QDateTime::fromMSecsSinceEpoch(ChartTime(start)),
      QDateTime::fromMSecsSinceEpoch(ChartTime(BeijingTime{end.unixMs + kDayMs - 1})));
}

qreal StatisticsPanel::DayHeight(int index) const {
  qreal height = 0;
  for (const QBarSet* set : sets_) height += set->at(index);
  return height;
}

void StatisticsPanel::AddPoint(BeijingTime time, std::optional<std::int64_t> money,
                               std::optional<std::int64_t> mana) {
  if (DayOf(time) < days_.front()) return;
  const qreal x = static_cast<qreal>(ChartTime(time));
  if (money) {
    lastMoney_ = money;
    money_->append(x, static_cast<qreal>(*money));
    Widen(moneyAxis_, moneyRange_, static_cast<double>(*money));
  }
  if (mana) {
    mana_->append(x, static_cast<qreal>(*mana));
    Widen(manaAxis_, manaRange_, static_cast<double>(*mana));
  }
  ShowLonePoints();
}

// A line needs two points to be drawn: until a series has them, its one point is marked.
void StatisticsPanel::ShowLonePoints() {
  for (QLineSeries* line : {money_, mana_}) line->setPointsVisible(line->count() == 1);
}

void StatisticsPanel::OpenExport() {
  if (file_.empty()) return;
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
  const std::filesystem::path file = file_;
  const std::filesystem::path target = path.toStdString();
  RunOnWorker<Exported>(
      this,
      [file, target, first, last] {
        Exported done;
        try {
          std::ostringstream csv;
          done.rows = WriteCsv(Ledger(file, Ledger::Access::kRead), first, last, csv);
          WriteFileAtomically(target, csv.str());
        } catch (const std::exception& e) {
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
  const int index = static_cast<int>(days_.size()) - 1;
  for (std::size_t s = 0; s < sets_.size(); ++s) {
    totals.*kBars[s].total = static_cast<int>(sets_[s]->at(index));
  }
  if (lastMoneyToday_)
    totals.moneyChange = *lastMoneyToday_ - moneyBefore_.value_or(*firstMoneyToday_);
  today_->setText(QString::fromStdString(DaySummary("今日", totals)));
}

}  // namespace vandri::app
