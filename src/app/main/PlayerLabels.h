#pragma once

class QLabel;
class QPushButton;
class QWidget;

namespace vandri {
struct PlayerValues;
}

namespace vandri::app {

// The player's values on the page "个人信息", each behind its caption.
struct PlayerLabels {
  QLabel* UserNick = nullptr;
  QLabel* UserQQ = nullptr;
  QLabel* UserMoney = nullptr;
  QLabel* UserExp = nullptr;
  QLabel* UserMana = nullptr;
  QLabel* UserLv = nullptr;
  QLabel* UserRandChance = nullptr;
  QPushButton* drawButton = nullptr;  // "取" beside the chances
  QLabel* UserLastRandti = nullptr;
  QLabel* UserRedVip = nullptr;
  QLabel* UserLastGetMoneytTi = nullptr;
  QLabel* UserYearVip = nullptr;
};

// Lays the labels out on `page`; money and experience start at "0".
PlayerLabels BuildPlayerLabels(QWidget* page);
// Every label but the QQ number, which the sign-in writes.
void ShowPlayer(const PlayerLabels& labels, const PlayerValues& values);

}  // namespace vandri::app
