#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include "app/main/ChartLines.h"
#include "core/ledger/Ledger.h"

class QBarCategoryAxis;
class QBarSet;
class QBoxLayout;
class QChartView;
class QDateTimeAxis;
class QLineSeries;
class QValueAxis;

namespace vandri::app {

// The bars of a day, in the order of the legend, and the kind each counts.
struct DayBar {
  const char* caption;
  const char* kind;
  int DayTotals::*total;
};
inline constexpr std::size_t kDayBars = 5;
const std::array<DayBar, kDayBars>& DayBars();
// Which bar a kind counts in, or -1.
int BarOf(const std::string& kind);
using DayCounts = std::array<int, kDayBars>;

// The statistics' two charts: a column of stacked bars per day, and the lines of money and mana
// over the same days, each with its axes. A change moves only what it changed: each move of an
// axis lays its whole chart out again. GUI thread.
class StatisticsCharts {
 public:
  enum class Line { kMoney, kMana };
  enum class LineChange { kNone, kPoint, kEvery };

  // The charts "DailyChart" and "ValuesChart", side by side in `layout`.
  explicit StatisticsCharts(QBoxLayout& layout);

  // The days from `days` with what each counts, and the time axis over them.
  void ShowDays(const std::vector<std::string>& days, std::span<const DayCounts> counts);
  // The bar of one kind on one day, after it counted one more.
  void ShowBar(int day, std::size_t bar, const DayCounts& counts);
  // A line after `change`, and its axis: fitted to the line's values, or else moved only where
  // they left the room it had.
  void ShowLine(Line which, const ChartLine& line, LineChange change, bool fit);

 private:
  QChartView* daily_;
  QChartView* values_;
  std::vector<QBarSet*> sets_;
  QBarCategoryAxis* dayAxis_;
  QValueAxis* countAxis_;
  QLineSeries* money_;
  QLineSeries* mana_;
  QDateTimeAxis* timeAxis_;
  QValueAxis* moneyAxis_;
  QValueAxis* manaAxis_;
};

}  // namespace vandri::app
