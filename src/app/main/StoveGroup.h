#pragma once

#include <QGroupBox>
#include <string>

#include "core/data/Table.h"

class QLabel;
class QPushButton;

namespace vandri::app {

class ChoiceBox;

// The group "炼卡炉状态" under the stoves: the props with "使用" and their expiry, the openers of
// both boxes and "升级炼炉" (all offered in a later version), and the engine's four buttons.
class StoveGroup : public QGroupBox {
  Q_OBJECT
 public:
  explicit StoveGroup(QWidget* parent = nullptr);

  void ShowProps(const DropDown& props, const std::string& expiry);
  // "停止" while the engine runs, "开始" while it is paused.
  void ShowRunning(bool running);

 signals:
  void StartClicked();
  void RefreshClicked();
  void CardSetClicked();
  void CardNumbersClicked();

 private:
  ChoiceBox* props_;
  QLabel* expiry_;
  QPushButton* startButton_;
  DropDown shownProps_;
};

}  // namespace vandri::app
