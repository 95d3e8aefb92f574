#pragma once

#include <functional>
#include <map>

#include "app/views/NamedRowsModel.h"
#include "core/data/Records.h"
#include "core/engine/EngineCommands.h"

namespace vandri::app {

// Sends a command to the engine of the signed-in account; nothing without one.
using CommandPoster = std::function<void(EngineCommand)>;

// `changebox` or `storebox`: slot, card and theme, with the slot's tick box. The engine holds
// the ticks; a tick here is sent to it as a command and shown at once, until a snapshot carries
// the engine's own value for that slot.
class BoxModel : public NamedRowsModel<TBoxSlot> {
 public:
  // `box` 0 is the exchange box, 1 the safe box, as the tick command counts them.
  BoxModel(int box, const char* caption, CommandPoster post, QObject* parent = nullptr);

  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

 protected:
  QString CellText(const TableRow<TBoxSlot>& row, int column) const override;
  QVariant RowData(const QModelIndex& index, const TableRow<TBoxSlot>& row,
                   int role) const override;
  Qt::ItemFlags ExtraFlags(const QModelIndex& index) const override;
  void TableReplaced() override;

 private:
  int box_;
  CommandPoster post_;
  std::map<int, bool> sent_;  // row -> tick sent and not yet seen in a snapshot
};

}  // namespace vandri::app
