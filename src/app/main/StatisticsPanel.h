#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/main/ChartLines.h"
#include "app/main/StatisticsCharts.h"
#include "core/ledger/LedgerRow.h"

class QLabel;
class QPushButton;

namespace vandri::app {

struct StatisticsReading;

// The statistics above the log on "统计&日志": per day of the last 14 days the cards refined,
// bought and sold, the sets handed in and the codes asked, as one column of stacked bars; the money
// and mana over the same days as lines; and the line for today. They are read from the account's
// ledger on a worker, which also thins the lines to what a chart as wide as the screen can show,
// then follow each row the ledger commits: a row changes one bar and adds one point, and only a
// new day moves the days along. The charts are made when the panel is first shown, from what it
// holds by then. "导出CSV…" writes the ledger, or some days of it, into a file. GUI thread.
class StatisticsPanel : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kDays = 14;

  explicit StatisticsPanel(QWidget* parent = nullptr);
  ~StatisticsPanel() override;

  // Reads the ledger of `account` at `file` (which need not exist yet) with `today` the last
  // day shown; rows of another account are left out from now on.
  void ShowLedger(const std::filesystem::path& file, const std::string& account, BeijingTime today);
  // A row the ledger has committed.
  void AddRow(const LedgerRow& row);
  // No account: empty days, no lines.
  void Clear();

  const std::filesystem::path& LedgerFile() const { return file_; }
  // Whether the ledger's reading has arrived (or failed).
  bool Loaded() const { return loaded_; }
  // The day each bar stands for, oldest first.
  const std::vector<std::string>& Days() const { return days_; }

 signals:
  // A "[系统]" line for the log: how an export went.
  void Said(const QString& text);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  using LineChange = StatisticsCharts::LineChange;
  // What a row changed.
  struct Change {
    bool daysMoved = false;
    int day = -1;  // the day whose bars it counts in, and in which of them
    std::size_t bar = 0;
    LineChange money = LineChange::kNone;
    LineChange mana = LineChange::kNone;
  };

  void OpenExport();
  void Export(const std::string& first, const std::string& last, const QString& path);
  void Reset();
  void OnLoaded(StatisticsReading reading);
  Change ApplyRow(const LedgerRow& row);
  void MoveDays(const std::string& last);
  LineChange AddPoint(ChartLine& line, QPointF point) const;
  // How many slices of time the lines keep points for.
  int Columns() const;
  void ShowToday();
  void ShowEverything();
  void ShowRow(const Change& change);

  QLabel* today_;
  QPushButton* export_;
  QWidget* chartArea_;
  std::unique_ptr<StatisticsCharts> charts_;  // until the panel is first shown, none

  std::filesystem::path file_;
  std::string account_;
  std::uint64_t generation_ = 0;  // of the reading under way: an older one is dropped
  bool loaded_ = false;
  std::int64_t lastId_ = 0;         // the last row shown
  std::vector<LedgerRow> waiting_;  // rows committed while the reading was under way
  std::vector<std::string> days_;
  std::array<DayCounts, kDays> counts_{};
  ChartLine money_;
  ChartLine mana_;
  int columns_ = 1;
  // Today's money: the last known before it, and the first and last known on it.
  std::optional<std::int64_t> moneyBefore_;
  std::optional<std::int64_t> firstMoneyToday_;
  std::optional<std::int64_t> lastMoneyToday_;
  std::optional<std::int64_t> lastMoney_;
};

}  // namespace vandri::app
