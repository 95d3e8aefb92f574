#include "app/main/StatisticsCharts.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QGraphicsLayout>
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

#include "app/main/StatisticsReading.h"

namespace vandri::app {
namespace {

constexpr std::array<DayBar, kDayBars> kBars = {{
    {"炼卡", "card_into_stove", &DayTotals::refined},
    {"买入", "purchase", &DayTotals::bought},
    {"卖出", "sale", &DayTotals::sold},
    {"提交", "set_handed_in", &DayTotals::handedIn},
    {"验证码", "code_asked", &DayTotals::codes},
}};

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

// An axis leaves room for what comes next: a quarter more bars than the tallest day (an even
// top, so that the middle tick is whole), a tenth of the values' span beside the lines.
qreal CountTop(int tallest) {
  const int top = tallest + std::max(1, tallest / 4);
  return std::max(4, top + top % 2);
}
std::pair<double, double> RoomAround(std::pair<double, double> values) {
  const double room = std::max(1.0, (values.second - values.first) * 0.1);
  const double low = values.first - room;
  return {values.first >= 0 ? std::max(0.0, low) : low, values.second + room};
}

int Height(const DayCounts& counts) {
  int height = 0;
  for (const int count : counts) height += count;
  return height;
}

}  // namespace

const std::array<DayBar, kDayBars>& DayBars() {
  return kBars;
}

int BarOf(const std::string& kind) {
  for (std::size_t i = 0; i < kBars.size(); ++i) {
    if (kind == kBars[i].kind) return static_cast<int>(i);
  }
  return -1;
}

StatisticsCharts::StatisticsCharts(QBoxLayout& layout) {
  auto* daily = new QChart;
  // One column a day, its kinds stacked: a day of one kind alone stands on its day, not beside
  // the empty places of the other four.
  auto* bars = new QStackedBarSeries;
  bars->setBarWidth(0.6);
  for (const DayBar& bar : kBars) {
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
  daily_ = ChartView("DailyChart", daily);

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
  values_ = ChartView("ValuesChart", values);

  layout.addWidget(daily_, 2);
  layout.addWidget(values_, 1);
  // Made while their panel is being shown, they are shown with it.
  daily_->show();
  values_->show();
}

void StatisticsCharts::ShowDays(const std::vector<std::string>& days,
                                std::span<const DayCounts> counts) {
  // The day of the month alone: fourteen dates side by side have room for no more, and no two
  // of them share it.
  QStringList captions;
  for (const std::string& day : days) captions.append(QString::number(std::stoi(day.substr(8))));
  if (dayAxis_->categories() != captions) dayAxis_->setCategories(captions);
  for (std::size_t k = 0; k < sets_.size(); ++k) {
    QList<qreal> values;
    for (const DayCounts& day : counts) values.append(day[k]);
    QBarSet* set = sets_[k];
    bool same = set->count() == values.size();
    for (qsizetype d = 0; same && d < values.size(); ++d) same = set->at(d) == values[d];
    if (same) continue;
    set->remove(0, set->count());
    set->append(values);
  }
  int tallest = 0;
  for (const DayCounts& day : counts) tallest = std::max(tallest, Height(day));
  countAxis_->setRange(0, CountTop(tallest));
  // To the last moment of the last day, which the axis then names.
  const ShownSpan span = SpanOfDays(days.front(), days.back());
  timeAxis_->setRange(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(span.from)),
                      QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(span.to)));
}

void StatisticsCharts::ShowBar(int day, std::size_t bar, const DayCounts& counts) {
  sets_[bar]->replace(day, counts[bar]);
  const int height = Height(counts);
  if (height > countAxis_->max()) countAxis_->setRange(0, CountTop(height));
}

void StatisticsCharts::ShowLine(Line which, const ChartLine& line, LineChange change, bool fit) {
  QLineSeries* series = which == Line::kMoney ? money_ : mana_;
  QValueAxis* axis = which == Line::kMoney ? moneyAxis_ : manaAxis_;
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

}  // namespace vandri::app
