#pragma once

#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/ledger/LedgerRow.h"

class QBarCategoryAxis;
class QBarSet;
class QChartView;
class QDateTimeAxis;
class QLabel;
class QLineSeries;
class QPushButton;
class QValueAxis;

namespace vandri {
struct LedgerStatistics;
}

namespace vandri::app {

// The statistics above the log on "统计&日志": per day of the last 14 days the cards refined,
// bought and sold, the sets handed in and the codes asked, as one column of stacked bars; the money
// and mana over the same days as lines; and the line for today. They are read from the account's
// ledger on a worker, then follow each row the ledger commits: a row changes one bar and adds one
// point, and only a new day moves the days along. "导出CSV…" writes the ledger, or some days of it,
// into a file. GUI thread.
class StatisticsPanel : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kDays = 14;

  explicit StatisticsPanel(QWidget* parent = nullptr);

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

 private:
  void OpenExport();
  void Export(const std::string& first, const std::string& last, const QString& path);
  // Which bar set a kind counts in, or -1.
  static int SetOf(const std::string& kind);
  void OnLoaded(std::uint64_t generation, const LedgerStatistics& statistics,
                const std::string& problem);
  void ApplyRow(const LedgerRow& row);
  void SetDays(const std::string& last);
  void AddPoint(BeijingTime time, std::optional<std::int64_t> money,
                std::optional<std::int64_t> mana);
  void ShowToday();
  void ShowLonePoints();
  // What the bars of the day at `index` add up to.
  qreal DayHeight(int index) const;

  QLabel* today_;
  QPushButton* export_;
  QChartView* dailyView_;
  QChartView* valuesView_;
  std::vector<QBarSet*> sets_;
  QBarCategoryAxis* dayAxis_;
  QValueAxis* countAxis_;
  QLineSeries* money_;
  QLineSeries* mana_;
  QDateTimeAxis* timeAxis_;
  QValueAxis* moneyAxis_;
  QValueAxis* manaAxis_;

  std::filesystem::path file_;
  std::string account_;
  std::uint64_t generation_ = 0;  // of the reading under way: an older one is dropped
  bool loaded_ = false;
  std::int64_t lastId_ = 0;         // the last row shown
  std::vector<LedgerRow> waiting_;  // rows committed while the reading was under way
  std::vector<std::string> days_;
  // Today's money: the last known before it, and the first and last known on it.
  std::optional<std::int64_t> moneyBefore_;
  std::optional<std::int64_t> firstMoneyToday_;
  std::optional<std::int64_t> lastMoneyToday_;
  std::optional<std::int64_t> lastMoney_;
  // What the lines have held, for their axes.
  std::optional<std::pair<double, double>> moneyRange_;
  std::optional<std::pair<double, double>> manaRange_;
};

}  // namespace vandri::app
