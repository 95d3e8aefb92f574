#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "core/data/CardViews.h"
#include "core/data/Records.h"

namespace vandri::app {

// A text of the tables, a view into one of their buffers, as a cell shows it.
inline QString ShownText(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// What a catalogue list shows in a column of a record, made when the cell is drawn. The card,
// theme, recipe and gift lists show the id alone.
template <class Record>
QString CatalogueCell(const Record& record, int column) {
  return column == 0 ? QString::number(record.Id) : QString();
}

inline QString CatalogueCell(const TPropInfo& prop, int column) {
  return QString::fromStdString(PropCellText(prop, column));
}

// Theme and gift as the gift list gives them.
inline QString CatalogueCell(const TThemeGift& pair, int column) {
  return ShownText(column == 0 ? pair.ThemeId : column == 1 ? pair.GiftId : "");
}

// What a progress row shows in a column.
inline QString RecordCell(const TCardProgress& row, int column) {
  return QString::fromStdString(ProgressCellText(row, column));
}

// A friend: the QQ number, then the nickname.
inline QString RecordCell(const TFriend& friendRecord, int column) {
  return QString::fromStdString(column == 0   ? friendRecord.Uin
                                : column == 1 ? friendRecord.Nick
                                              : std::string());
}

}  // namespace vandri::app
