#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "app/views/CardTableModel.h"
#include "core/engine/CyclePlan.h"

namespace vandri::app {

// The actions of the next cycle's plan, one row each: its number, what it does, its card and
// why. A row a setting holds back is greyed; the last row of a plan that waits for an answer
// says what it waits for.
class PlanModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit PlanModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  static std::vector<CardColumn> Columns();
  // A plan with other actions replaces the rows; the same one leaves them (and the selection).
  void Show(const std::vector<PlannedAction>& actions);
  const std::vector<PlannedAction>& Actions() const { return actions_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  std::vector<PlannedAction> actions_;
};

}  // namespace vandri::app
