#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/views/CatalogueCells.h"
#include "core/data/CardViews.h"
#include "core/data/CatalogueTable.h"
#include "core/data/Table.h"

namespace vandri::app {

// One column of a card view: its header, its width in pixels, how its texts sit and, for a
// header that is only a letter, what it counts.
struct CardColumn {
  const char* header;
  int width;
  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
  const char* toolTip = nullptr;
};

// The rows of one engine table as the last snapshot carried them. No row keeps texts: a cell is
// made from the row's record when it is drawn (CatalogueCell, RecordCell). A snapshot shares a
// table until it changes, so a new one is looked at only when its generation moved: a table of the
// same size is redrawn in place (selection, ticks and scroll position stay), and only a change
// of the row count resets the view.
template <class Record, class TableType = Table<Record>>
class CardTableModel : public QAbstractTableModel {
 public:
  using TablePtr = std::shared_ptr<const TableType>;
  using RowType = std::remove_cvref_t<decltype(std::declval<const TableType&>().At(0))>;

  CardTableModel(std::vector<CardColumn> columns, bool coloured, QObject* parent)
      : QAbstractTableModel(parent), columns_(std::move(columns)), coloured_(coloured) {}

  const std::vector<CardColumn>& Columns() const { return columns_; }

  // The table and the chosen sets of a new snapshot.
  void Show(TablePtr table, std::int32_t theme0, std::int32_t theme1) {
    const bool themesMoved = coloured_ && (theme0 != theme0_ || theme1 != theme1_);
    theme0_ = theme0;
    theme1_ = theme1;
    const std::uint64_t generation = table ? table->Generation() : 0;
    const bool tableMoved = (table != nullptr) != (table_ != nullptr) || generation != generation_;
    if (tableMoved) {
      generation_ = generation;
      if (Count(table) != Count(table_)) {
        beginResetModel();
        table_ = std::move(table);
        TableReplaced();
        endResetModel();
        return;
      }
      table_ = std::move(table);
      TableReplaced();
    }
    if ((tableMoved || themesMoved) && rowCount() > 0) {
      emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
  }

  // Another engine: nothing of the old one's rows is shown any more.
  void Clear() {
    beginResetModel();
    table_.reset();
    generation_ = 0;
    TableReplaced();
    endResetModel();
  }

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : Count(table_);
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const RowType& row = Row(index.row());
    switch (role) {
      case Qt::DisplayRole:
        return CellText(row, index.column());
      case Qt::TextAlignmentRole:
        return QVariant::fromValue(columns_[index.column()].alignment);
      case Qt::BackgroundRole:
        if constexpr (requires { row.record.ThemeId; }) {
          if (coloured_) return Background(row.record.ThemeId);
        }
        return {};
      default:
        return RowData(index, row, role);
    }
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    if (role == Qt::DisplayRole) return QString::fromUtf8(columns_[section].header);
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(columns_[section].alignment);
    if (role == Qt::ToolTipRole && columns_[section].toolTip != nullptr) {
      return QString::fromUtf8(columns_[section].toolTip);
    }
    return {};
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | ExtraFlags(index);
  }

 protected:
  const RowType& Row(int i) const { return table_->At(static_cast<std::size_t>(i)); }

  static QString Text(const RowType& row, int column) {
    if constexpr (!requires { row.record; }) {
      return CatalogueCell(row, column);
    } else if constexpr (requires { RecordCell(row.record, column); }) {
      return RecordCell(row.record, column);
    } else {
      return QString();  // a list whose cells need the catalogue makes them itself
    }
  }

  // What a cell shows: the row's text for its column, unless a list adds columns of its own.
  virtual QString CellText(const RowType& row, int column) const { return Text(row, column); }
  virtual QVariant RowData(const QModelIndex&, const RowType&, int) const { return {}; }
  virtual Qt::ItemFlags ExtraFlags(const QModelIndex&) const { return Qt::NoItemFlags; }
  // Called whenever the shown table was swapped for another.
  virtual void TableReplaced() {}

 private:
  static int Count(const TablePtr& table) { return table ? static_cast<int>(table->Size()) : 0; }

  QVariant Background(std::int32_t themeId) const {
    switch (ColourFor(themeId, theme0_, theme1_)) {
      case RowColour::kSkyBlue:
        return QColor(QRgb(kSkyBlueRgb));
      case RowColour::kYellow:
        return QColor(QRgb(kYellowRgb));
      case RowColour::kDefault:
        break;
    }
    return {};
  }

  std::vector<CardColumn> columns_;
  bool coloured_;
  TablePtr table_;
  std::uint64_t generation_ = 0;
  std::int32_t theme0_ = 0;
  std::int32_t theme1_ = 0;
};

// A list of the catalogues: cards, themes, recipes, props, gifts or the theme gift pairs.
template <class Record>
using CatalogueModel = CardTableModel<Record, CatalogueTable<Record>>;

}  // namespace vandri::app
