/*
 * A stove table built on NamedRowsModel: CellText supplies each cell and RowData each row's tool
 * tip. With a clock, a one-second timer emits dataChanged over the time-left column so views read
 * it again. TimeLeft derives the countdown from the record's finish time and the clock's current
 * Unix seconds.
 */
#include "app/views/StoveModel.h"

#include "app/views/CardColumns.h"
#include "core/session/Clock.h"
#include "core/session/GameFacts.h"

namespace vandri::app {

StoveModel::StoveModel(const Clock* clock, QObject* parent)
    : NamedRowsModel<TStoveSlot>(StoveColumns(), true, parent), clock_(clock) {
  timer_.setInterval(1000);
  connect(&timer_, &QTimer::timeout, this, &StoveModel::Tick);
  // Without a clock the time-left cells stay empty, so the timer is never started.
  if (clock_ != nullptr) timer_.start();
}

void StoveModel::Tick() {
  // With no rows, index(-1, ...) would be invalid, so nothing is emitted.
  if (rowCount() == 0) return;
  emit dataChanged(index(0, kStoveTimeLeftColumn), index(rowCount() - 1, kStoveTimeLeftColumn),
                   {Qt::DisplayRole});
}

QString StoveModel::TimeLeft(const TStoveSlot& stove, std::int64_t serverNow) {
  if (stove.CardId <= 0) return {};
  // Example: finish 10000, now 6277, left 3723: 3723/3600 = 1, 3723/60%60 = 2, 3723%60 = 3, giving
  // "1:02:03". Hours are neither padded nor wrapped.
  const std::int64_t left = stove.Finish() - serverNow;
  if (left <= 0) return QStringLiteral("已炼成");
  return QStringLiteral("%1:%2:%3")
      .arg(left / 3600)
      .arg(left / 60 % 60, 2, 10, QChar('0'))
      .arg(left % 60, 2, 10, QChar('0'));
}

QVariant StoveModel::RowData(const QModelIndex&, const TableRow<TStoveSlot>& row, int role) const {
  if (role != Qt::ToolTipRole) return {};
  const std::int32_t slot = row.record.Slot;
  // Slot numbers below the guest slot are the player's own, the guest slot itself holds a friend's
  // card, and anything above it is ours in a friend's stove.
  if (slot < game::kGuestStoveSlot) return QStringLiteral("自己的炼卡炉");
  if (slot == game::kGuestStoveSlot) {
    return QStringLiteral("好友放在我的炉中炼的卡（位置：好友的QQ号）");
  }
  return QStringLiteral("我放在好友炉中炼的卡（位置：好友的QQ号）");
}

QString StoveModel::CellText(const TableRow<TStoveSlot>& row, int column) const {
  const TStoveSlot& stove = row.record;
  switch (column) {
    case 0:
      return QString::number(stove.Slot);
    case 1:
      return ShownText(StoveNames(stove, Catalogue()).card);
    case 2:
      return ShownText(StoveNames(stove, Catalogue()).theme);
    case 3:
      return QString::fromStdString(StoveFinishText(stove));
    case kStoveTimeLeftColumn:
      return clock_ != nullptr ? TimeLeft(stove, clock_->UnixNow()) : QString();
    default:
      // Every column past the time-left one shows OpUin, and only for an occupied stove.
      return stove.CardId > 0 ? QString::fromStdString(stove.OpUin) : QString();
  }
}

}  // namespace vandri::app
