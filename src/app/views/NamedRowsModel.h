#pragma once

#include <memory>
#include <utility>

#include "app/views/CardTableModel.h"
#include "core/data/GameTables.h"

namespace vandri::app {

// A list whose rows are found by their position (the boxes, the stoves) and carry no texts: a
// row's card and theme names come from the catalogue when the row is drawn.
template <class Record>
class NamedRowsModel : public CardTableModel<Record> {
 public:
  using CardTableModel<Record>::CardTableModel;

  // The catalogue of the shown snapshot; every row is redrawn when it is another one.
  void ShowCatalogue(std::shared_ptr<const CatalogueTables> catalogue) {
    if (catalogue == catalogue_) return;
    catalogue_ = std::move(catalogue);
    if (this->rowCount() > 0) {
      emit this->dataChanged(this->index(0, 0),
                             this->index(this->rowCount() - 1, this->columnCount() - 1));
    }
  }

 protected:
  const CatalogueTables& Catalogue() const {
    static const CatalogueTables kNone;
    return catalogue_ ? *catalogue_ : kNone;
  }

 private:
  std::shared_ptr<const CatalogueTables> catalogue_;
};

// A market list: the offer's place, then its card's names.
class MarketModel : public NamedRowsModel<TMarketCard> {
 public:
  using NamedRowsModel<TMarketCard>::NamedRowsModel;

 protected:
  QString CellText(const TableRow<TMarketCard>& row, int column) const override {
    if (column == 0) return QString::number(row.record.Offer);
    const CardNames names = MarketNames(row.record, Catalogue());
    return ShownText(column == 1 ? names.card : names.theme);
  }
};

}  // namespace vandri::app
