/*
 * BuildPlayerLabels lays a caption/value grid on the user-info page, one row per AddLabel call in
 * call order, with the random-draw button in a third column beside its row. ShowPlayer later
 * writes a PlayerValues into the value labels, turning numbers and stamps into text through the
 * data helpers. UserQQ is created here but ShowPlayer never writes it.
 */
#include "app/PlayerLabels.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <string>

#include "core/data/CardViews.h"
#include "core/data/Records.h"

namespace vandri::app {
namespace {

// Appends a row: caption in column 0, the returned value label in column 1.
QLabel* AddLabel(QGridLayout* grid, const char* objectName, const char* caption,
                 const char* initial = "") {
  const int row = grid->rowCount();
  grid->addWidget(new QLabel(QString::fromUtf8(caption)), row, 0);
  auto* value = new QLabel(QString::fromUtf8(initial));
  value->setObjectName(objectName);
  // Value text can be selected with the mouse, so it can be copied.
  value->setTextInteractionFlags(Qt::TextSelectableByMouse);
  grid->addWidget(value, row, 1);
  return value;
}

// Skips setText when the text is unchanged, so repeated snapshots cause no relabelling.
void SetText(QLabel* label, const std::string& text) {
  const QString shown = QString::fromStdString(text);
  if (label->text() != shown) label->setText(shown);
}

}  // namespace

PlayerLabels BuildPlayerLabels(QWidget* page) {
  auto* grid = new QGridLayout(page);
  grid->setContentsMargins(8, 4, 8, 4);
  grid->setVerticalSpacing(1);
  PlayerLabels l;
  l.UserNick = AddLabel(grid, "UserNick", "用户昵称：");
  l.UserQQ = AddLabel(grid, "UserQQ", "用户帐号：");
  l.UserMoney = AddLabel(grid, "UserMoney", "用户财产：", "0");
  l.UserExp = AddLabel(grid, "UserExp", "用户经验：", "0");
  l.UserMana = AddLabel(grid, "UserMana", "用户魔力：");
  l.UserLv = AddLabel(grid, "UserLv", "用户等级：");
  l.UserRandChance = AddLabel(grid, "UserRandChance", "随机取卡：");
  l.SpeedButton8 = new QPushButton("取");
  l.SpeedButton8->setObjectName("SpeedButton8");
  // The button's height follows the label's size hint plus 4, so it fits the row.
  l.SpeedButton8->setFixedSize(28, l.UserRandChance->sizeHint().height() + 4);
  // rowCount() - 1 is the row just added for UserRandChance, so the button lands beside it in
  // column 2.
  grid->addWidget(l.SpeedButton8, grid->rowCount() - 1, 2);
  l.UserLastRandti = AddLabel(grid, "UserLastRandti", "上次取卡：");
  l.UserRedVip = AddLabel(grid, "UserRedVip", "红钻会员：");
  l.UserLastGetMoneytTi = AddLabel(grid, "UserLastGetMoneytTi", "上次领奖：");
  l.UserYearVip = AddLabel(grid, "UserYearVip", "红钻年会：");
  grid->setColumnStretch(1, 1);
  // An empty stretching row below the last one keeps the rows packed at the top.
  grid->setRowStretch(grid->rowCount(), 1);
  return l;
}

void ShowPlayer(const PlayerLabels& l, const PlayerValues& v) {
  SetText(l.UserNick, v.UserNick);
  SetText(l.UserMoney, v.UserMoney);
  SetText(l.UserExp, v.UserExp);
  SetText(l.UserMana, PlayerNumberText(v.UserMana));
  SetText(l.UserLv, v.UserLv);
  SetText(l.UserRandChance, ChanceText(v));
  SetText(l.UserLastRandti, PlayerStampText(v.UserLastRandti));
  SetText(l.UserRedVip, PlayerNumberText(v.UserRedVip));
  SetText(l.UserLastGetMoneytTi, PlayerStampText(v.UserLastGetMoneytTi));
  SetText(l.UserYearVip, PlayerNumberText(v.UserYearVip));
}

}  // namespace vandri::app
