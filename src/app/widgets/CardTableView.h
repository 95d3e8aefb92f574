#pragma once

#include <vector>

#include "app/views/CardTableModel.h"

class QTableView;

namespace vandri::app {

// A report-style list over a card model: grid lines, whole rows selected, nothing edited in
// place, no sorting by a click on a caption, and the columns at their widths.
void ShowCardModel(QTableView* view, QAbstractItemModel* model,
                   const std::vector<CardColumn>& columns);

// The list's other columns as wide as their captions and texts, and the column `names` taking
// the rest, so that the list fills its frame; a name too long for one line goes on in a taller
// row.
void ShowWholeNames(QTableView* view, int names);

// Keeps the list as tall as its header and rows, whatever model it shows, so that no row waits
// behind a scroll bar.
void ShowEveryRow(QTableView* view);

}  // namespace vandri::app
