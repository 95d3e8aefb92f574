#pragma once

#include <vector>

#include "app/views/CardTableModel.h"

class QTableView;

namespace vandri::app {

// A report-style list over a card model: grid lines, whole rows selected, nothing edited in
// place, no sorting by a click on a caption, and the columns at their widths.
void ShowCardModel(QTableView* view, QAbstractItemModel* model,
                   const std::vector<CardColumn>& columns);

}  // namespace vandri::app
