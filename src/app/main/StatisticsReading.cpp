/*
 * Reads a span of days from a ledger file and turns its rows into two chart lines for the
 * statistics panel. SpanOfDays fixes the span from the first millisecond of `first` to the last of
 * `last`, and gives its ends on a ChartClock built over that span. ReadStatistics builds the same
 * clock, so every point it maps lands in the same `from`..`to` range that the lines are later
 * thinned over. Along the way it keeps the money values seen on the last day.
 */
#include "app/main/StatisticsReading.h"

#include <system_error>

namespace vandri::app {
namespace {

constexpr std::int64_t kDayMs = 86'400'000;

}  // namespace

ShownSpan SpanOfDays(const std::string& first, const std::string& last) {
  ShownSpan span;
  span.start = DayStart(first).value_or(BeijingTime{});
  // The end is the last day's start plus one day less one millisecond. A day starting at 0 ms ends
  // at 86,399,999. An unparseable day falls back to a default BeijingTime.
  span.end = BeijingTime{DayStart(last).value_or(BeijingTime{}).unixMs + kDayMs - 1};
  const ChartClock clock(span.start, span.end);
  span.from = static_cast<double>(clock(span.start));
  span.to = static_cast<double>(clock(span.end));
  return span;
}

StatisticsReading ReadStatistics(const std::filesystem::path& file, const std::string& first,
                                 const std::string& last, int columns) {
  StatisticsReading reading;
  std::error_code ec;
  // The error_code overload returns false on failure, so a file that cannot be checked also reads
  // as empty, with no problem set.
  if (!std::filesystem::exists(file, ec)) return reading;  // nothing written yet
  LedgerStatistics statistics;
  try {
    statistics = Ledger(file, Ledger::Access::kRead).Statistics(first, last);
  } catch (const std::exception& e) {
    // Any exception from opening or reading the ledger ends here, and only `problem` is filled.
    reading.problem = e.what();
    return reading;
  }
  reading.days = std::move(statistics.days);
  reading.lastId = statistics.lastId;
  reading.moneyBefore = statistics.moneyBeforeLast;
  const ShownSpan span = SpanOfDays(first, last);
  // Points at or after the last day's start count as "today".
  const BeijingTime today = DayStart(last).value_or(BeijingTime{});
  const ChartClock clock(span.start, span.end);
  reading.money.points.reserve(static_cast<qsizetype>(statistics.values.size()));
  reading.mana.points.reserve(static_cast<qsizetype>(statistics.values.size()));
  for (const ValuePoint& point : statistics.values) {
    const auto x = static_cast<double>(clock(point.time));
    if (point.money) {
      if (point.time >= today) {
        // The first money of today is taken once, from the first such point in the ledger's order.
        // The last one is overwritten by each later point.
        if (!reading.firstMoneyToday) reading.firstMoneyToday = point.money;
        reading.lastMoneyToday = point.money;
      }
      reading.lastMoney = point.money;
      reading.money.Append(QPointF(x, static_cast<double>(*point.money)));
    }
    if (point.mana) reading.mana.Append(QPointF(x, static_cast<double>(*point.mana)));
  }
  // Both lines are thinned over the same span and column count, so their slices line up.
  for (ChartLine* line : {&reading.money, &reading.mana}) line->Thin(span.from, span.to, columns);
  return reading;
}

}  // namespace vandri::app
