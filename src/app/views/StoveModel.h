#pragma once

#include <QTimer>

#include "app/views/NamedRowsModel.h"
#include "core/data/Records.h"

namespace vandri {
class Clock;
}

namespace vandri::app {

// `stovebox`: the stoves as the engine last showed them, and beside each finish time the time
// left, counted down every second on the clock the engine keeps aligned with the game server.
// The countdown asks nothing of the engine or the server.
class StoveModel : public NamedRowsModel<TStoveSlot> {
 public:
  StoveModel(const Clock* clock, QObject* parent = nullptr);

  // Redraws the countdown column (the timer's tick).
  void Tick();
  QTimer* Timer() { return &timer_; }

  // "1:02:03", "已炼成" once the finish time has passed, empty for an empty stove.
  static QString TimeLeft(const TStoveSlot& stove, std::int64_t serverNow);

 protected:
  QString CellText(const TableRow<TStoveSlot>& row, int column) const override;
  // The tool tip says whose stove a row is: the player's own, or a friend's card on ours, or
  // ours on a friend's.
  QVariant RowData(const QModelIndex& index, const TableRow<TStoveSlot>& row,
                   int role) const override;

 private:
  const Clock* clock_;
  QTimer timer_;
};

}  // namespace vandri::app
