#include "app/main/StatisticsPanel.h"

#include <QDateTime>
#include <QDir>
#include <QGraphicsLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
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
#include <iterator>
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
static_assert(std::size(kBars) == StatisticsPanel::kKinds);

// Which bar a kind counts in, or -1.
int BarOf(const std::string& kind) {
  for (std::size_t i = 0; i < std::size(kBars); ++i) {
    if (kind == kBars[i].kind) return static_cast<int>(i);
  }
  return -1;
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

// Each move of an axis lays the whole chart out again, so an axis leaves room for what comes
// next: a quarter more bars than the tallest day (an even top, so that the middle tick is whole),
// a tenth of the values' span beside the lines.
qreal CountTop(qreal tallest) {
  const auto top = static_cast<int>(tallest) + std::max(1, static_cast<int>(tallest) / 4);
  return std::max(4, top + top % 2);
}
std::pair<double, double> RoomAround(std::pair<double, double> values) {
  const double room = std::max(1.0, (values.second - values.first) * 0.1);
  const double low = values.first - room;
  return {values.first >= 0 ? std::max(0.0, low) : low, values.second + room};
}

}  // namespace

struct StatisticsPanel::Charts {
  QChartView* daily = nullptr;
  QChartView* values = nullptr;
  std::vector<QBarSet*> sets;
  QBarCategoryAxis* dayAxis = nullptr;
  QValueAxis* countAxis = nullptr;
  QLineSeries* money = nullptr;
  QLineSeries* mana = nullptr;
  QDateTimeAxis* timeAxis = nullptr;
  QValueAxis* moneyAxis = nullptr;
  QValueAxis* manaAxis = nullptr;
};

struct StatisticsReading {
  std::uint64_t generation = 0;
  std::string problem;
  std::vector<DayTotals> days;
  ChartLine money;
  ChartLine mana;
  std::int64_t lastId = 0;
  std::optional<std::int64_t> moneyBefore;
  std::optional<std::int64_t> firstMoneyToday;
  std::optional<std::int64_t> lastMoneyToday;
  std::optional<std::int64_t> lastMoney;
};

namespace {

struct Exported {
  std::int64_t rows = 0;
  std::string problem;
};

// On the worker: the days from `first` to `last` of the ledger at `file`, and its lines from
// `first` on, thinned to `columns` slices of those days.
void ReadLedger(const std::filesystem::path& file, const std::string& first,
                const std::string& last, int columns, StatisticsReading& reading);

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
  Clear();
}

StatisticsPanel::~StatisticsPanel() = default;

// Qt Charts costs a sign-in tens of milliseconds and an account megabytes: an account whose
// statistics are never looked at has no charts.
void StatisticsPanel::showEvent(QShowEvent* event) {
  if (!charts_) {
    charts_ = std::make_unique<Charts>();
    Charts& c = *charts_;
    auto* daily = new QChart;
    // One column a day, its kinds stacked: a day of one kind alone stands on its day, not beside
    // the empty places of the other four.
    auto* bars = new QStackedBarSeries;
    bars->setBarWidth(0.6);
    for (const Bar& bar : kBars) {
      auto* set = new QBarSet(QString::fromUtf8(bar.caption));
      c.sets.push_back(set);
      bars->append(set);
    }
    c.dayAxis = new QBarCategoryAxis;
    c.dayAxis->setLabelsFont(SmallFont(c.dayAxis->labelsFont()));
    c.countAxis = NumberAxis();
    c.money = new QLineSeries;
    c.money->setName("金币");
    c.mana = new QLineSeries;
    c.mana->setName("魔力");
    c.timeAxis = new QDateTimeAxis;
    c.timeAxis->setFormat("MM-dd");
    c.timeAxis->setTickCount(3);
    c.timeAxis->setLabelsFont(SmallFont(c.timeAxis->labelsFont()));
    c.moneyAxis = NumberAxis();
    c.manaAxis = NumberAxis();
    // Filled before they go on the charts, so that each is laid out once.
    ShowEverything();

    daily->addSeries(bars);
    daily->addAxis(c.dayAxis, Qt::AlignBottom);
    daily->addAxis(c.countAxis, Qt::AlignLeft);
    bars->attachAxis(c.dayAxis);
    bars->attachAxis(c.countAxis);
    c.daily = ChartView("DailyChart", daily);

    auto* values = new QChart;
    values->addSeries(c.money);
    values->addSeries(c.mana);
    values->addAxis(c.timeAxis, Qt::AlignBottom);
    values->addAxis(c.moneyAxis, Qt::AlignLeft);
    values->addAxis(c.manaAxis, Qt::AlignRight);
    c.money->attachAxis(c.timeAxis);
    c.money->attachAxis(c.moneyAxis);
    c.mana->attachAxis(c.timeAxis);
    c.mana->attachAxis(c.manaAxis);
    c.values = ChartView("ValuesChart", values);

    auto* layout = static_cast<QHBoxLayout*>(chartArea_->layout());
    layout->addWidget(c.daily, 2);
    layout->addWidget(c.values, 1);
    c.daily->show();
    c.values->show();
  }
  QWidget::showEvent(event);
}

void StatisticsPanel::Reset() {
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
  columns_ = Columns();
  ShowToday();
  ShowEverything();
  const std::uint64_t generation = generation_;
  RunOnWorker<StatisticsReading>(
      this,
      [file, generation, first = days_.front(), last = days_.back(), columns = columns_] {
        StatisticsReading reading;
        reading.generation = generation;
        ReadLedger(file, first, last, columns, reading);
        return reading;
      },
      [this](StatisticsReading reading) { OnLoaded(std::move(reading)); });
}

// The chart is never wider than the screen it is on.
int StatisticsPanel::Columns() const {
  const QScreen* shown = screen();
  if (shown == nullptr) return 1920;
  return std::max(1, static_cast<int>(shown->geometry().width() * shown->devicePixelRatio()));
}

namespace {

void ReadLedger(const std::filesystem::path& file, const std::string& first,
                const std::string& last, int columns, StatisticsReading& reading) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return;  // nothing written yet
  LedgerStatistics statistics;
  try {
    statistics = Ledger(file, Ledger::Access::kRead).Statistics(first, last);
  } catch (const std::exception& e) {
    reading.problem = e.what();
    return;
  }
  reading.days = std::move(statistics.days);
  reading.lastId = statistics.lastId;
  reading.moneyBefore = statistics.moneyBeforeLast;
  const BeijingTime start = DayStart(first).value_or(BeijingTime{});
  const BeijingTime today = DayStart(last).value_or(BeijingTime{});
  const BeijingTime end{today.unixMs + kDayMs - 1};
  const ChartClock clock(start, end);
  reading.money.points.reserve(static_cast<qsizetype>(statistics.values.size()));
  reading.mana.points.reserve(static_cast<qsizetype>(statistics.values.size()));
  for (const ValuePoint& point : statistics.values) {
    const auto x = static_cast<double>(clock(point.time));
    if (point.money) {
      if (point.time >= today) {
        if (!reading.firstMoneyToday) reading.firstMoneyToday = point.money;
        reading.lastMoneyToday = point.money;
      }
      reading.lastMoney = point.money;
      reading.money.Append(QPointF(x, static_cast<double>(*point.money)));
    }
    if (point.mana) reading.mana.Append(QPointF(x, static_cast<double>(*point.mana)));
  }
  const auto from = static_cast<double>(clock(start)), to = static_cast<double>(clock(end));
  for (ChartLine* line : {&reading.money, &reading.mana}) line->Thin(from, to, columns);
}

}  // namespace

void StatisticsPanel::OnLoaded(StatisticsReading reading) {
  if (reading.generation != generation_) return;  // another account's, or one cleared since
  loaded_ = true;
  if (!reading.problem.empty()) {
    today_->setText("统计读取失败：" + QString::fromStdString(reading.problem));
    return;
  }
  for (const DayTotals& day : reading.days) {
    const auto at = std::find(days_.begin(), days_.end(), day.day);
    if (at == days_.end()) continue;
    DayCounts& counts = counts_[static_cast<std::size_t>(at - days_.begin())];
    for (std::size_t k = 0; k < std::size(kBars); ++k) counts[k] = day.*kBars[k].total;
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
  waiting.swap(waiting_);
  for (const LedgerRow& row : waiting) ApplyRow(row);
  ShowToday();
  ShowEverything();
}

void StatisticsPanel::AddRow(const LedgerRow& row) {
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
  if (day > days_.back()) {
    MoveDays(day);
    moneyBefore_ = lastMoney_;
    firstMoneyToday_ = lastMoneyToday_ = std::nullopt;
    change.daysMoved = true;
  }
  const int kind = BarOf(row.kind);
  const auto at = std::find(days_.begin(), days_.end(), day);
  if (kind >= 0 && at != days_.end()) {
    change.day = static_cast<int>(at - days_.begin());
    change.kind = kind;
    ++counts_[static_cast<std::size_t>(change.day)][static_cast<std::size_t>(kind)];
  }
  if (row.money && day == days_.back()) {
    if (!firstMoneyToday_) firstMoneyToday_ = row.money;
    lastMoneyToday_ = row.money;
  }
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
  if (line.points.size() <= 4 * static_cast<qsizetype>(columns_) + 2) return LineChange::kPoint;
  const auto [from, to] = Span();
  line.Thin(from, to, columns_);
  return LineChange::kEvery;
}

std::pair<double, double> StatisticsPanel::Span() const {
  const BeijingTime start = DayStart(days_.front()).value_or(BeijingTime{});
  const BeijingTime end = DayStart(days_.back()).value_or(BeijingTime{});
  const ChartClock clock(start, BeijingTime{end.unixMs + kDayMs - 1});
  return {static_cast<double>(clock(start)),
          static_cast<double>(clock(BeijingTime{end.unixMs + kDayMs - 1}))};
}

// The days end at `last`; the counts of the days that stay move with them, and the lines lose
// the points of the days gone.
void StatisticsPanel::MoveDays(const std::string& last) {
  std::vector<std::string> days;
  for (int back = kDays - 1; back >= 0; --back) days.push_back(DayAfter(last, -back));
  std::array<DayCounts, kDays> counts{};
  for (std::size_t i = 0; i < days.size(); ++i) {
    const auto old = std::find(days_.begin(), days_.end(), days[i]);
    if (old != days_.end()) counts[i] = counts_[static_cast<std::size_t>(old - days_.begin())];
  }
  days_ = std::move(days);
  counts_ = counts;
  const auto [from, to] = Span();
  for (ChartLine* line : {&money_, &mana_}) {
    if (!line->points.isEmpty() && line->points.front().x() < from) line->Thin(from, to, columns_);
  }
}

qreal StatisticsPanel::TallestDay() const {
  int tallest = 0;
  for (const DayCounts& day : counts_) {
    int height = 0;
    for (const int count : day) height += count;
    tallest = std::max(tallest, height);
  }
  return tallest;
}

void StatisticsPanel::ShowEverything() {
  if (!charts_) return;
  ShowDays();
  ShowLines();
}

void StatisticsPanel::ShowDays() {
  Charts& c = *charts_;
  // The day of the month alone: fourteen dates side by side have room for no more, and no two
  // of them share it.
  QStringList captions;
  for (const std::string& day : days_) captions.append(QString::number(std::stoi(day.substr(8))));
  if (c.dayAxis->categories() != captions) c.dayAxis->setCategories(captions);
  for (std::size_t k = 0; k < c.sets.size(); ++k) {
    QList<qreal> values;
    for (const DayCounts& day : counts_) values.append(day[k]);
    QBarSet* set = c.sets[k];
    bool same = set->count() == kDays;
    for (int d = 0; same && d < kDays; ++d) same = set->at(d) == values[d];
    if (same) continue;
    set->remove(0, set->count());
    set->append(values);
  }
  c.countAxis->setRange(0, CountTop(TallestDay()));
  const BeijingTime start = DayStart(days_.front()).value_or(BeijingTime{});
  const BeijingTime end = DayStart(days_.back()).value_or(BeijingTime{});
  // To the last moment of the last day, which the axis then names.
  c.timeAxis->setRange(
      QDateTime::fromMSecsSinceEpoch(ChartTime(start)),
      QDateTime::fromMSecsSinceEpoch(ChartTime(BeijingTime{end.unixMs + kDayMs - 1})));
}

void StatisticsPanel::ShowLine(QLineSeries* series, QValueAxis* axis, const ChartLine& line,
                               LineChange change, bool fit) {
  if (change == LineChange::kPoint) {
    series->append(line.points.back());
  } else if (change == LineChange::kEvery) {
    series->replace(line.points);
  }
  if (!line.range) {
    axis->setRange(0, 1);
  } else if (fit || line.range->first < axis->min() || line.range->second > axis->max()) {
    const auto [low, high] = RoomAround(*line.range);
    axis->setRange(low, high);
  }
  // A line needs two points to be drawn: until it has them, its one point is marked.
  series->setPointsVisible(series->count() == 1);
}

void StatisticsPanel::ShowLines() {
  Charts& c = *charts_;
  ShowLine(c.money, c.moneyAxis, money_, LineChange::kEvery, true);
  ShowLine(c.mana, c.manaAxis, mana_, LineChange::kEvery, true);
}

void StatisticsPanel::ShowRow(const Change& change) {
  if (!charts_) return;
  if (change.daysMoved) {
    ShowEverything();
    return;
  }
  Charts& c = *charts_;
  if (change.day >= 0) {
    const auto day = static_cast<std::size_t>(change.day);
    c.sets[static_cast<std::size_t>(change.kind)]->replace(
        change.day, counts_[day][static_cast<std::size_t>(change.kind)]);
    qreal height = 0;
    for (const int count : counts_[day]) height += count;
    if (height > c.countAxis->max()) c.countAxis->setRange(0, CountTop(height));
  }
  ShowLine(c.money, c.moneyAxis, money_, change.money, false);
  ShowLine(c.mana, c.manaAxis, mana_, change.mana, false);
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
  for (std::size_t k = 0; k < std::size(kBars); ++k) {
    totals.*kBars[k].total = counts_[static_cast<std::size_t>(index)][k];
  }
  if (lastMoneyToday_)
    totals.moneyChange = *lastMoneyToday_ - moneyBefore_.value_or(*firstMoneyToday_);
  today_->setText(QString::fromStdString(DaySummary("今日", totals)));
}

}  // namespace vandri::app
