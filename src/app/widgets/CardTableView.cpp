#include "app/widgets/CardTableView.h"

#include <QHeaderView>
#include <QTableView>

namespace vandri::app {

void ShowCardModel(QTableView* view, QAbstractItemModel* model,
                   const std::vector<CardColumn>& columns) {
  view->setModel(model);
  view->setShowGrid(true);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setSortingEnabled(false);
  view->setWordWrap(false);
  view->verticalHeader()->hide();
  view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
  QHeaderView* header = view->horizontalHeader();
  header->setSectionsClickable(false);
  header->setSortIndicatorShown(false);
  header->setHighlightSections(false);
  header->setStretchLastSection(false);
  for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
    header->setSectionResizeMode(i, QHeaderView::Interactive);
    view->setColumnWidth(i, columns[i].width);
  }
}

}  // namespace vandri::app
