#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/main/ChartLines.h"
#include "core/ledger/Ledger.h"

namespace vandri::app {

// The days the statistics show, from the first moment of `first` to the last of `last`, on the
// chart's clock.
struct ShownSpan {
  BeijingTime start;
  BeijingTime end;
  double from = 0;
  double to = 0;
};
ShownSpan SpanOfDays(const std::string& first, const std::string& last);

// What the statistics show of a ledger, as a worker reads it for the panel.
struct StatisticsReading {
  std::string problem;  // why the ledger could not be read; nothing else is filled then
  std::vector<DayTotals> days;
  ChartLine money;
  ChartLine mana;
  std::int64_t lastId = 0;  // rows with a higher id came later
  // The money at the last row before the last day that knew it, and the first, the last on it.
  std::optional<std::int64_t> moneyBefore;
  std::optional<std::int64_t> firstMoneyToday;
  std::optional<std::int64_t> lastMoneyToday;
  std::optional<std::int64_t> lastMoney;  // of the lines
};

// The days from `first` to `last` of the ledger at `file` (none there yet reads as empty), and its
// lines from `first` on thinned to `columns` slices of those days. Any thread.
StatisticsReading ReadStatistics(const std::filesystem::path& file, const std::string& first,
                                 const std::string& last, int columns);

}  // namespace vandri::app
