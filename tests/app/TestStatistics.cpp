#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QtCharts/QAbstractBarSeries>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <cmath>
#include <map>

#include "WindowFixture.h"
#include "app/dialogs/CsvExportDialog.h"
#include "app/main/ChartLines.h"
#include "app/main/StatisticsPanel.h"
#include "core/ledger/AccountRecords.h"
#include "core/ledger/Ledger.h"
#include "core/ledger/LedgerText.h"
#include "core/session/AtomicFile.h"
#include "core/settings/SettingsFiles.h"

namespace vandri::app::test {
namespace {

constexpr std::int64_t kHourMs = 3'600'000;
constexpr std::int64_t kDayMs = 24 * kHourMs;
// 2023-11-15 00:00 Beijing: the window's clock reads 06:13:20 of that day.
constexpr std::int64_t kToday = 1'699'977'600'000;

// What the ledger holds of the four days before today and of today's first hours, per day: the
// cards refined, bought and sold, the sets handed in, the codes asked; and the money and mana
// the day ended with.
struct PastDay {
  int refined, bought, sold, handedIn, codes;
  std::int64_t money, mana;
};
constexpr PastDay kPast[] = {
    {3, 5, 2, 0, 1, 2400, 40},  // 11-11
    {6, 8, 4, 1, 0, 3600, 55},  // 11-12
    {2, 3, 6, 0, 2, 3300, 60},  // 11-13
    {5, 4, 3, 1, 1, 4800, 72},  // 11-14
    {1, 2, 0, 0, 0, 4700, 75},  // 11-15, before the sign-in
};

EngineEvent Event(std::int64_t unixMs, EventPayload what, std::optional<std::int64_t> money = {},
                  std::optional<std::int64_t> mana = {}) {
  return EngineEvent{"10001", BeijingTime{unixMs}, 0, money, mana, std::move(what)};
}

// The days written as an engine would have written them; answers the rows.
int WritePast(const std::filesystem::path& file) {
  Ledger ledger(file);
  int rows = 0;
  auto write = [&](const EngineEvent& event) {
    ledger.Insert(RowOf(event));
    ++rows;
  };
  for (std::size_t d = 0; d < std::size(kPast); ++d) {
    const PastDay& day = kPast[d];
    const std::int64_t start = kToday - static_cast<std::int64_t>(4 - d) * kDayMs + kHourMs;
    std::int64_t t = start;
    const auto next = [&] { return t += 60'000; };
    write(Event(next(), events::PlayerRead{}, day.money - 300, day.mana - 5));
    for (int i = 0; i < day.refined; ++i)
      write(Event(next(), events::CardIntoStove{1304, "天秤座", StoveKind::kOwn, {}}));
    for (int i = 0; i < day.bought; ++i)
      write(Event(next(), events::Purchase{1201, "白羊", 10}, day.money - 300 - 10 * (i + 1)));
    for (int i = 0; i < day.sold; ++i) write(Event(next(), events::Sale{1202, "金牛", 10}));
    for (int i = 0; i < day.handedIn; ++i)
      write(Event(next(), events::SetHandedIn{11, 1, 901, "星座"}));
    for (int i = 0; i < day.codes; ++i) write(Event(next(), events::CodeAsked{i + 1}));
    write(Event(start + 3 * kHourMs, events::PlayerRead{}, day.money, day.mana));
  }
  return rows;
}

QAbstractBarSeries* Bars(QChartView* view) {
  return qobject_cast<QAbstractBarSeries*>(view->chart()->series().value(0));
}

QLineSeries* Line(QChartView* view, const QString& name) {
  for (QAbstractSeries* series : view->chart()->series()) {
    if (series->name() == name) return qobject_cast<QLineSeries*>(series);
  }
  return nullptr;
}

// A file not there yet reads as empty.
std::string FileText(const std::filesystem::path& file) {
  return std::filesystem::exists(file) ? ReadWholeFile(file) : std::string();
}

class Statistics : public WindowFixture {
 protected:
  Statistics() { realEngine = true; }

  StatisticsPanel& Panel() const { return *Part<StatisticsPanel>("StatisticsPanel"); }
  QString Today() const { return Part<QLabel>("StatisticsToday")->text(); }
  // Signed in as 10001 with a ledger of a few days, once the panel has read it.
  void SignInWithAFewDays() {
    pastRows = WritePast(LedgerPath(data.path(), "10001"));
    OpenLogin();
    SettingsFiles files(data.path());
    files.SaveCardSet("10001", TCardSet{});
    files.SaveCardNum("10001", TCardNum{});
    SignIn("10001", "vandri01");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Panel().Loaded(); }, kWaitMs));
  }
  // The page "统计&&日志" shown, once its charts show the ledger and the engine's first reading
  // of the main page.
  void ShowCharts() {
    Part<QTabWidget>("ActivityTabs")->setCurrentWidget(Part<QWidget>("TabLog"));
    money = Line(Part<QChartView>("ValuesChart"), "金币");
    ASSERT_NE(money, nullptr);
    serverMoney = server->WithWorld([](sim::World& w) { return w.FindAccount("10001")->money; });
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          return money->count() > 0 &&
                 money->at(money->count() - 1).y() == static_cast<double>(serverMoney);
        },
        kWaitMs))
        << money->count();
  }

  int pastRows = 0;
  std::int64_t serverMoney = 0;
  QLineSeries* money = nullptr;
};

TEST_F(Statistics, TheChartsShowTheLedgersDaysAndFollowWhatTheEngineDoes) {
  SignInWithAFewDays();
  // An account's charts are made when its page is first looked at, not at the sign-in.
  EXPECT_EQ(window->findChild<QChartView*>("DailyChart"), nullptr);
  EXPECT_EQ(window->findChild<QChartView*>("ValuesChart"), nullptr);
  EXPECT_TRUE(Today().startsWith("今日：炼卡 1 张，买入 2，卖出 0，提交 0 套"))
      << Today().toStdString();
  ShowCharts();

  // A bar per kind and day, the last 14 days, the rows of each day where the ledger has them.
  QChartView* daily = Part<QChartView>("DailyChart");
  QAbstractBarSeries* bars = Bars(daily);
  ASSERT_NE(bars, nullptr);
  const QList<QBarSet*> sets = bars->barSets();
  ASSERT_EQ(sets.size(), 5);
  const QStringList captions = {"炼卡", "买入", "卖出", "提交", "验证码"};
  for (int s = 0; s < 5; ++s) {
    EXPECT_EQ(sets[s]->label(), captions[s]);
    ASSERT_EQ(sets[s]->count(), StatisticsPanel::kDays);
  }
  auto* axis = qobject_cast<QBarCategoryAxis*>(daily->chart()->axes(Qt::Horizontal).value(0));
  ASSERT_NE(axis, nullptr);
  EXPECT_EQ(axis->categories().front(), "2");  // 11-02
  EXPECT_EQ(axis->categories().back(), "15");
  for (int d = 0; d < StatisticsPanel::kDays; ++d) {
    const int past = d - (StatisticsPanel::kDays - static_cast<int>(std::size(kPast)));
    const PastDay none{0, 0, 0, 0, 0, 0, 0};
    const PastDay& day = past >= 0 ? kPast[past] : none;
    const int expected[] = {day.refined, day.bought, day.sold, day.handedIn, day.codes};
    for (int s = 0; s < 5; ++s) EXPECT_EQ(sets[s]->at(d), expected[s]) << d << " " << s;
  }
  // The money line: the ledger's points and the engine's reading of the main page after them. A
  // minute apart, a day's purchases fall in one pixel of the chart, which shows their highest
  // and lowest; the day's last reading, hours later, stands on its own.
  EXPECT_EQ(money->at(money->count() - 1).y(), static_cast<double>(serverMoney));
  EXPECT_EQ(money->at(0).y(), static_cast<double>(kPast[0].money - 300));
  const QList<QPointF> shown = money->points();
  for (const PastDay& day : kPast) {
    const double spent = static_cast<double>(day.money - 300 - 10 * day.bought);
    for (const double value : {static_cast<double>(day.money), spent}) {
      EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const QPointF& p) {
        return p.y() == value;
      })) << value;
    }
  }
  QLineSeries* mana = Line(Part<QChartView>("ValuesChart"), "魔力");
  ASSERT_NE(mana, nullptr);
  EXPECT_EQ(mana->count(), 2 * static_cast<int>(std::size(kPast)) + 1);
  // Today: what the ledger had of it, and the money since the day before's last.
  const std::int64_t made = serverMoney - kPast[3].money;
  EXPECT_EQ(Today(), QString("今日：炼卡 1 张，买入 2，卖出 0，提交 0 套，金币 %1%2")
                         .arg(made < 0 ? "-" : "+")
                         .arg(std::abs(made)));

  // A new reading of the main page adds its point and redraws nothing else.
  const int points = money->count();
  const QPointF first = money->at(0);
  LiveEngine()->Post(commands::Refresh{});
  ASSERT_TRUE(QTest::qWaitFor([&] { return money->count() == points + 1; }, kWaitMs));
  EXPECT_EQ(money->at(0), first);
  EXPECT_EQ(Bars(daily)->barSets(), sets);  // the same bars, not new ones

  // Rows of today move one bar each; a row of the next day moves the days along.
  StatisticsPanel& panel = Panel();
  LedgerRow sale = RowOf(Event(kToday + 7 * kHourMs, events::Sale{1202, "金牛", 10}, 9000));
  sale.id = pastRows + 100;
  panel.AddRow(sale);
  EXPECT_EQ(sets[2]->at(StatisticsPanel::kDays - 1), 1);
  EXPECT_EQ(money->count(), points + 2);
  EXPECT_TRUE(Today().startsWith("今日：炼卡 1 张，买入 2，卖出 1，提交 0 套"))
      << Today().toStdString();
  panel.AddRow(sale);  // a row shown already changes nothing
  EXPECT_EQ(sets[2]->at(StatisticsPanel::kDays - 1), 1);
  LedgerRow refine = RowOf(
      Event(kToday + kDayMs + kHourMs, events::CardIntoStove{1304, "天秤座", StoveKind::kOwn, {}}));
  refine.id = sale.id + 1;
  panel.AddRow(refine);
  EXPECT_EQ(axis->categories().front(), "3");
  EXPECT_EQ(axis->categories().back(), "16");
  EXPECT_EQ(panel.Days().back(), "2023-11-16");
  EXPECT_EQ(sets[0]->at(StatisticsPanel::kDays - 2), 1);  // the 15th, a day back now
  EXPECT_EQ(sets[2]->at(StatisticsPanel::kDays - 2), 1);
  EXPECT_EQ(sets[0]->at(StatisticsPanel::kDays - 1), 1);
  EXPECT_EQ(Today(), "今日：炼卡 1 张，买入 0，卖出 0，提交 0 套，金币 +0");
  // Another account's row is not this one's.
  LedgerRow stranger = refine;
  stranger.id += 1;
  stranger.account = "10002";
  panel.AddRow(stranger);
  EXPECT_EQ(sets[0]->at(StatisticsPanel::kDays - 1), 1);
}

TEST_F(Statistics, APictureOfTheChartsAboveTheLog) {
  SignInWithAFewDays();
  ShowCharts();
  // The charts lay themselves out once they are shown.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return Part<QChartView>("DailyChart")->chart()->plotArea().width() > 50; }, kWaitMs));
  QSplitter* splitter = Part<QSplitter>("LogSplitter");
  EXPECT_EQ(splitter->widget(0), &Panel());
  EXPECT_EQ(splitter->widget(1), Part<QPlainTextEdit>("LogView"));
  EXPECT_GT(splitter->sizes()[0], splitter->sizes()[1]);
  SaveScreenshot(*window, "statistics");
  SaveScreenshot(*Part<QWidget>("TabLog"), "statistics-page");
}

// Where in the chart's picture the pixels of (nearly) `colour` lie, inside the plot area only (the
// legend shows every colour too).
QRect PixelsOf(QChartView* view, const QImage& picture, const QColor& colour) {
  const QRect plot = view->mapFromScene(view->chart()->plotArea()).boundingRect();
  QRect found;
  for (int y = std::max(0, plot.top()); y <= std::min(picture.height() - 1, plot.bottom()); ++y) {
    for (int x = std::max(0, plot.left()); x <= std::min(picture.width() - 1, plot.right()); ++x) {
      const QColor pixel = picture.pixelColor(x, y);
      // Smoothed edges and markers come close to the colour, not always onto it.
      const int distance = std::abs(pixel.red() - colour.red()) +
                           std::abs(pixel.green() - colour.green()) +
                           std::abs(pixel.blue() - colour.blue());
      if (distance < 24) found |= QRect(x, y, 1, 1);
    }
  }
  return found;
}

// A player's first day: the ledger holds today alone, with cards refined and one reading of
// money and mana.
TEST(StatisticsOfTheFirstDay, TheDaysBarsStandOnTheirDayAndALonePointIsDrawn) {
  TempFolder folder;
  const auto file = folder.path() / "ledger.sqlite";
  {
    Ledger ledger(file);
    std::int64_t t = kToday + kHourMs;
    ledger.Insert(RowOf(Event(t += 60'000, events::PlayerRead{}, 4000, 50)));
    for (int i = 0; i < 3; ++i) {
      ledger.Insert(
          RowOf(Event(t += 60'000, events::CardIntoStove{1304, "天秤座", StoveKind::kOwn, {}})));
    }
    ledger.Insert(RowOf(Event(t += 60'000, events::Sale{1202, "金牛", 10})));
  }
  StatisticsPanel panel;
  panel.resize(540, 180);  // as the page has it at the window's size
  panel.show();
  panel.ShowLedger(file, "10001", BeijingTime{kToday + 6 * kHourMs});
  auto* daily = panel.findChild<QChartView*>("DailyChart");
  auto* values = panel.findChild<QChartView*>("ValuesChart");
  ASSERT_TRUE(daily && values);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return panel.Loaded() && daily->chart()->plotArea().width() > 50; }, kWaitMs));
  const QImage bars = daily->grab().toImage();
  const QList<QBarSet*> sets = Bars(daily)->barSets();
  ASSERT_EQ(sets[0]->at(StatisticsPanel::kDays - 1), 3);
  const int today = daily
                        ->mapFromScene(daily->chart()->mapToPosition(
                            QPointF(StatisticsPanel::kDays - 1, 0), Bars(daily)))
                        .x();
  for (const int s : {0, 2}) {  // refined and sold
    SCOPED_TRACE(sets[s]->label().toStdString());
    const QRect bar = PixelsOf(daily, bars, sets[s]->color());
    ASSERT_FALSE(bar.isEmpty());
    EXPECT_NEAR((bar.left() + bar.right()) / 2.0, today, 1.5);
  }
  SaveScreenshot(panel, "statistics-first-day");

  // The money and the mana: one point each, drawn where it stands. Each alone, since a lone
  // value stands in the middle of its axis and both are there.
  for (const auto& [name, other] : {std::pair{"金币", "魔力"}, std::pair{"魔力", "金币"}}) {
    SCOPED_TRACE(name);
    QLineSeries* line = Line(values, name);
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->count(), 1);
    Line(values, other)->setVisible(false);
    line->setVisible(true);
    const QImage lines = values->grab().toImage();
    const QPoint at = values->mapFromScene(values->chart()->mapToPosition(line->at(0), line));
    const QRect drawn = PixelsOf(values, lines, line->color());
    ASSERT_FALSE(drawn.isEmpty());
    EXPECT_TRUE(drawn.adjusted(-2, -2, 2, 2).contains(at)) << at.x() << "," << at.y();
  }
}

// The 14 days of a busy player: far more readings of the money than the chart has pixels, a
// slow wave with a peak and a dip of a single row here and there, now and then a purchase. A
// panel at the page's size shows them once its reading has come and its charts are laid out.
class StatisticsOfALongHistory : public ::testing::Test {
 protected:
  static constexpr int kRows = 9000;

  void SetUp() override {
    const auto file = folder.path() / "ledger.sqlite";
    Write(file);
    panel.resize(540, 180);
    panel.show();
    panel.ShowLedger(file, "10001", BeijingTime{kToday + 6 * kHourMs});
    values = panel.findChild<QChartView*>("ValuesChart");
    daily = panel.findChild<QChartView*>("DailyChart");
    ASSERT_TRUE(values && daily);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return panel.Loaded() && values->chart()->plotArea().width() > 50; }, kWaitMs));
    money = Line(values, "金币");
    ASSERT_NE(money, nullptr);
  }

  void Write(const std::filesystem::path& file) {
    Ledger ledger(file);
    for (int i = 0; i < kRows; ++i) {
      std::int64_t value = 5000 + (i * 37) % 200;
      if (i % 997 == 500) value += 3000 + i;  // no two peaks alike
      if (i % 1499 == 700) value = 100 + i / 100;
      const BeijingTime time{kToday - 13 * kDayMs + static_cast<std::int64_t>(i) * 126'000};
      const std::optional<std::int64_t> mana =
          i % 3 == 0 ? std::optional<std::int64_t>(40 + i / 30 % 30) : std::nullopt;
      lastId = ledger.Insert(
          RowOf(i % 50 == 0 ? Event(time.unixMs, events::Purchase{1201, "白羊", 10}, value, mana)
                            : Event(time.unixMs, events::PlayerRead{}, value, mana)));
      written.append(QPointF(static_cast<qreal>(ChartTime(time)), static_cast<qreal>(value)));
    }
  }

  TempFolder folder;
  QList<QPointF> written;  // the money, as the chart places it
  std::int64_t lastId = 0;
  StatisticsPanel panel;
  QChartView* values = nullptr;
  QChartView* daily = nullptr;
  QLineSeries* money = nullptr;
};

// The pixel column of the chart's picture a point falls in.
int ColumnOf(QChartView* view, QLineSeries* line, QPointF point) {
  return static_cast<int>(std::floor(view->chart()->mapToPosition(point, line).x()));
}

TEST_F(StatisticsOfALongHistory, TheLinesKeepEveryPeakAndDipThePictureCanShowAndTheLastPoint) {
  EXPECT_LT(money->count(), written.size() / 2);
  EXPECT_EQ(money->at(money->count() - 1), written.back());

  // Every reading is matched within a pixel of where it falls by points of the line as high
  // and as low as it: the picture loses no peak and no dip.
  std::map<int, std::pair<qreal, qreal>> drawn;  // per pixel column, the lowest and the highest
  for (const QPointF& point : money->points()) {
    auto [at, added] =
        drawn.try_emplace(ColumnOf(values, money, point), std::pair{point.y(), point.y()});
    at->second = {std::min(at->second.first, point.y()), std::max(at->second.second, point.y())};
  }
  int extremes = 0;
  for (const QPointF& point : written) {
    const int column = ColumnOf(values, money, point);
    bool higher = false, lower = false;
    for (int c = column - 1; c <= column + 1; ++c) {
      const auto at = drawn.find(c);
      if (at == drawn.end()) continue;
      lower = lower || at->second.first <= point.y();
      higher = higher || at->second.second >= point.y();
    }
    ASSERT_TRUE(higher && lower) << point.x() << "," << point.y() << " in column " << column;
    // The single rows' peaks and dips are there as they were written.
    if (point.y() > 7000 || point.y() < 1000) {
      ++extremes;
      EXPECT_TRUE(money->points().contains(point)) << point.x() << "," << point.y();
    }
  }
  EXPECT_EQ(extremes, 9 + 6);

  // A row committed after the reading adds its point, exact, at the end.
  LedgerRow row = RowOf(Event(kToday + 7 * kHourMs, events::Sale{1202, "金牛", 10}, 6123, 77));
  row.id = lastId + 1;
  const int points = money->count();
  panel.AddRow(row);
  ASSERT_EQ(money->count(), points + 1);
  EXPECT_EQ(money->at(points), QPointF(static_cast<qreal>(ChartTime(row.time)), 6123));
  QLineSeries* mana = Line(values, "魔力");
  ASSERT_NE(mana, nullptr);
  EXPECT_EQ(mana->at(mana->count() - 1).y(), 77);
  SaveScreenshot(panel, "statistics-long-history");
}

// The rows of a good hour: the money rising a little each row and the sales of today piling up.
// The axes leave room for what comes next instead of moving at every row, and still hold every
// point and bar.
TEST_F(StatisticsOfALongHistory, RowsWithinTheAxesRoomLeaveTheAxesWhereTheyAre) {
  auto* moneyAxis = qobject_cast<QValueAxis*>(values->chart()->axes(Qt::Vertical, money).value(0));
  auto* countAxis = qobject_cast<QValueAxis*>(daily->chart()->axes(Qt::Vertical).value(0));
  ASSERT_TRUE(moneyAxis && countAxis);
  const qreal highest =
      std::max_element(written.begin(), written.end(), [](const QPointF& a, const QPointF& b) {
        return a.y() < b.y();
      })->y();
  QSignalSpy moneyMoved(moneyAxis, &QValueAxis::rangeChanged);
  QSignalSpy countMoved(countAxis, &QValueAxis::rangeChanged);
  constexpr int kRows = 40;
  for (int i = 0; i < kRows; ++i) {
    LedgerRow row = RowOf(Event(kToday + 7 * kHourMs + i * 60'000, events::Sale{1202, "金牛", 10},
                                static_cast<std::int64_t>(highest) + i + 1));
    row.id = lastId + 1 + i;
    panel.AddRow(row);
    EXPECT_LE(row.money.value(), moneyAxis->max()) << i;
  }
  EXPECT_LE(moneyMoved.count(), 1);
  EXPECT_LT(countMoved.count() * 4, kRows);
  const QList<QBarSet*> sets = Bars(daily)->barSets();
  EXPECT_EQ(sets[2]->at(StatisticsPanel::kDays - 1), kRows);
  EXPECT_LE(kRows, countAxis->max());
}

// Lines thinned to a few slices: what each slice keeps, in the order it came.
TEST(ThinnedLines, KeepEachSlicesLowestAndHighestAndTheLastPoint) {
  using Points = QList<QPointF>;
  const struct {
    const char* what;
    Points points;
    int columns;
    Points kept;
  } kCases[] = {
      {"fewer points than slices", {{0, 5}, {10, 6}, {20, 4}}, 10, {{0, 5}, {10, 6}, {20, 4}}},
      {"a peak and a dip in one slice, the dip first",
       {{0, 5}, {1, 2}, {2, 5}, {3, 9}, {4, 5}},
       1,
       {{1, 2}, {3, 9}, {4, 5}}},
      {"a flat slice keeps its first point and the last point its own",
       {{0, 5}, {1, 5}, {2, 5}, {50, 7}, {51, 8}, {52, 1}, {53, 3}},
       2,
       {{0, 5}, {51, 8}, {52, 1}, {53, 3}}},
      {"points before the first slice are gone",
       {{-5, 100}, {0, 1}, {60, 2}},
       2,
       {{0, 1}, {60, 2}}},
      {"points after the last slice count in it", {{90, 1}, {150, 9}}, 10, {{90, 1}, {150, 9}}},
  };
  for (const auto& [what, points, columns, kept] : kCases) {
    EXPECT_EQ(Thinned(points, 0, 100, columns), kept) << what;
  }
}

TEST_F(Statistics, ExportWritesTheDaysAskedForAsCsv) {
  SignInWithAFewDays();
  QTest::mouseClick(Part<QPushButton>("ExportCsvButton"), Qt::LeftButton);
  CsvExportDialog* dialog = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return (dialog = window->findChild<CsvExportDialog*>()) && dialog->isVisible(); },
      kWaitMs));
  EXPECT_TRUE(
      dialog->findChild<QLineEdit*>("ExportPath")->text().endsWith("vandri-10001-20231115.csv"));
  const auto target = data.path() / "out" / "ledger.csv";
  dialog->findChild<QRadioButton*>("ExportRange")->setChecked(true);
  dialog->findChild<QDateEdit*>("ExportFrom")->setDate(QDate(2023, 11, 12));
  dialog->findChild<QDateEdit*>("ExportTo")->setDate(QDate(2023, 11, 13));
  dialog->findChild<QLineEdit*>("ExportPath")->setText(QString::fromStdString(target.string()));
  QTest::mouseClick(dialog->findChild<QPushButton*>("ExportOk"), Qt::LeftButton);
  QPlainTextEdit* log = Part<QPlainTextEdit>("LogView");
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return log->toPlainText().contains("[系统]已导出"); }, kWaitMs));

  const std::string csv = FileText(target);
  ASSERT_TRUE(csv.starts_with(CsvHeader()));
  const std::size_t rows = static_cast<std::size_t>(std::count(csv.begin(), csv.end(), '\n')) - 1;
  std::size_t expected = 0;
  for (const PastDay& day : {kPast[1], kPast[2]}) {
    expected += 2u + static_cast<std::size_t>(day.refined + day.bought + day.sold + day.handedIn +
                                              day.codes);
  }
  EXPECT_EQ(rows, expected);
  EXPECT_TRUE(log->toPlainText().contains(QString("[系统]已导出%1条记录到%2。")
                                              .arg(expected)
                                              .arg(QString::fromStdString(target.string()))));
  EXPECT_EQ(csv.find("2023-11-14T"), std::string::npos);
}

TEST_F(Statistics, TheLogFileKeepsWhatTheLogCleanEmptiesFromThePane) {
  SignInWithAFewDays();
  const auto file = LogFilePath(data.path(), "10001");
  QPlainTextEdit* log = Part<QPlainTextEdit>("LogView");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return FileText(file).find("[魔卡]获取主人炼卡信息成功。") != std::string::npos; },
      kWaitMs));
  // The file holds the pane's lines as the pane shows them.
  const std::string kept = FileText(file);
  for (const QString& line : log->toPlainText().split('\n')) {
    EXPECT_NE(kept.find(line.toStdString() + "\n"), std::string::npos) << line.toStdString();
  }
  for (QAction* action : Part<QMenu>("LogMenu")->actions()) {
    if (action->text() == "清理日志") action->trigger();
  }
  EXPECT_TRUE(log->toPlainText().isEmpty());
  EXPECT_EQ(FileText(file), kept);
}

}  // namespace
}  // namespace vandri::app::test
