/*
 * Configures a QTableView as a read-only list. ShowCardModel sets the model, single-row selection
 * and fixed row heights. ShowWholeNames then sizes the columns to their contents, lets one column
 * stretch and lets rows grow. It takes the row height ShowCardModel set as its floor, so it comes
 * after it. ShowEveryRow keeps the view's minimum height at the header plus every row.
 */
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
  // Each row is six pixels taller than one line of the view's font.
  view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
  QHeaderView* header = view->horizontalHeader();
  header->setSectionsClickable(false);
  header->setSortIndicatorShown(false);
  header->setHighlightSections(false);
  header->setStretchLastSection(false);
  // The widths come from the list passed in, not from the model, so its entries must line up with
  // the model's columns.
  for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
    header->setSectionResizeMode(i, QHeaderView::Interactive);
    view->setColumnWidth(i, columns[i].width);
  }
}

void ShowWholeNames(QTableView* view, int names) {
  QHeaderView* header = view->horizontalHeader();
  for (int i = 0; i < header->count(); ++i) {
    header->setSectionResizeMode(i,
                                 i == names ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
  }
  view->setWordWrap(true);
  QHeaderView* rows = view->verticalHeader();
  // The height ShowCardModel set becomes the minimum, so one-line rows keep it and only wrapped
  // rows get taller.
  rows->setMinimumSectionSize(rows->defaultSectionSize());
  rows->setSectionResizeMode(QHeaderView::ResizeToContents);
}

void ShowEveryRow(QTableView* view) {
  const auto fit = [view] {
    // Height = header + both frame edges + every row's size. The function runs again when rows are
    // added or resized, so it follows model resets and content-sized rows.
    int height = view->horizontalHeader()->sizeHint().height() + 2 * view->frameWidth();
    const QHeaderView* rows = view->verticalHeader();
    for (int row = 0; row < rows->count(); ++row) height += rows->sectionSize(row);
    view->setMinimumHeight(height);
  };
  QObject::connect(view->verticalHeader(), &QHeaderView::sectionCountChanged, view, fit);
  QObject::connect(view->verticalHeader(), &QHeaderView::sectionResized, view, fit);
  fit();
}

}  // namespace vandri::app
