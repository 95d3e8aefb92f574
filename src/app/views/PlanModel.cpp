/*
 * A Qt table model over a plan's actions. Show swaps in a new list under a model reset, and only
 * when the list differs. data maps each row to its cells, tool tip, alignment, grey text and bold
 * font. Columns supplies the captions, widths and alignments, and both headerData and the
 * alignment role index it by column number. Its order must therefore match the Column enum.
 * ReasonCell builds the reason text by appending a note for a switched-off action and for one that
 * waits.
 */
#include "app/views/PlanModel.h"

#include <QBrush>
#include <QFont>
#include <QPalette>

namespace vandri::app {
namespace {

// kColumns comes after the real columns, so it counts them (4) and bounds columnCount and
// headerData. A new column goes before it and needs an entry at the same position in Columns.
enum Column { kStep, kAction, kCard, kReason, kColumns };

// The reason as the list shows it: why, then what holds the action back or what follows it.
QString ReasonCell(const PlannedAction& a) {
  QString text = QString::fromStdString(a.reason);
  // The notes keep this order: the switched-off note first, then what the action awaits, each
  // after a full-width semicolon.
  if (a.switchedOff) text += "；设置为不自动执行";
  if (a.waitsForAnswer) text += "；" + QString::fromStdString(a.awaits);
  return text;
}

}  // namespace

std::vector<CardColumn> PlanModel::Columns() {
  // The order here must follow the Column enum, since data and headerData look entries up by
  // column number.
  return {
      {"步骤", 36, Qt::AlignRight | Qt::AlignVCenter}, {"动作", 190}, {"卡片", 90}, {"原因", 200}};
}

void PlanModel::Show(const std::vector<PlannedAction>& actions) {
  // An unchanged plan raises no reset, so the view keeps its selection and scroll position.
  if (actions == actions_) return;
  beginResetModel();
  actions_ = actions;
  endResetModel();
}

int PlanModel::rowCount(const QModelIndex& parent) const {
  // A flat table: any valid parent has no children.
  return parent.isValid() ? 0 : static_cast<int>(actions_.size());
}

int PlanModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant PlanModel::data(const QModelIndex& index, int role) const {
  // The row check also covers an index taken before Show shortened the list.
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const PlannedAction& a = actions_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole:
      switch (index.column()) {
        case kStep:
          // Steps count from 1: row 0 shows 1.
          return index.row() + 1;
        case kAction:
          return QString::fromStdString(a.action);
        case kCard:
          return QString::fromStdString(a.cardName);
        case kReason:
          return ReasonCell(a);
        default:
          return {};
      }
    case Qt::ToolTipRole:
      return QString::fromStdString(a.Text());
    case Qt::TextAlignmentRole:
      // The column is below kColumns because this model's valid indexes come from columnCount, so
      // the lookup stays in range.
      return static_cast<int>(Columns()[static_cast<std::size_t>(index.column())].alignment);
    case Qt::ForegroundRole:
      // The default palette's disabled text colour greys the whole row, in every column.
      if (a.switchedOff) return QBrush(QPalette().color(QPalette::Disabled, QPalette::Text));
      return {};
    case Qt::FontRole:
      if (a.waitsForAnswer) {
        QFont bold;
        bold.setBold(true);
        return bold;
      }
      return {};
    default:
      return {};
  }
}

QVariant PlanModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= kColumns)
    return {};
  // Only horizontal display captions are given; vertical headers and other roles get the empty
  // variant.
  return QString::fromUtf8(Columns()[static_cast<std::size_t>(section)].header);
}

}  // namespace vandri::app
