/*
 * Shows a box's slots with a tick box in the first column, and keeps ticks that the user sent but
 * the engine has not yet confirmed. setData posts a TickSlot command and records the row in sent_.
 * RowData prefers that record over the row's own value. TableReplaced, which the base class runs
 * on every new table, drops each record that the engine now agrees with.
 */
#include "app/views/BoxModel.h"

#include "app/views/CardColumns.h"

namespace vandri::app {

BoxModel::BoxModel(int box, const char* caption, CommandPoster post, QObject* parent)
    : NamedRowsModel<TBoxSlot>(BoxColumns(caption), true, parent),
      box_(box),
      post_(std::move(post)) {}

QString BoxModel::CellText(const TableRow<TBoxSlot>& row, int column) const {
  if (column == 0) return QString::number(row.record.Slot);
  const CardNames names = BoxNames(row.record, Catalogue());
  return ShownText(column == 1 ? names.card : names.theme);
}

QVariant BoxModel::RowData(const QModelIndex& index, const TableRow<TBoxSlot>& row,
                           int role) const {
  if (role != Qt::CheckStateRole || index.column() != 0) return {};
  const auto sent = sent_.find(index.row());
  // Example: row 2 ticked on while the engine still holds it off stays shown as checked until a
  // snapshot carries it as on.
  const bool on = sent != sent_.end() ? sent->second : row.checked;
  return static_cast<int>(on ? Qt::Checked : Qt::Unchecked);
}

Qt::ItemFlags BoxModel::ExtraFlags(const QModelIndex& index) const {
  return index.column() == 0 ? Qt::ItemIsUserCheckable : Qt::NoItemFlags;
}

bool BoxModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::CheckStateRole || index.column() != 0 || index.row() >= rowCount()) {
    return false;
  }
  const bool on = value.toInt() == Qt::Checked;
  sent_[index.row()] = on;
  if (post_) post_(commands::TickSlot{box_, index.row(), on});
  emit dataChanged(index, index, {Qt::CheckStateRole});
  return true;
}

// A sent tick stays shown until the engine's table agrees with it; a slot that is gone forgets
// it.
void BoxModel::TableReplaced() {
  for (auto it = sent_.begin(); it != sent_.end();) {
    // After Clear the table has no rows, so every pending tick is dropped here.
    const bool gone = it->first >= rowCount();
    if (gone || Row(it->first).checked == it->second) {
      it = sent_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace vandri::app
