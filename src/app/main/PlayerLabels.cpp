/*
 * Builds the player page as a grid of caption and value labels, with the draw button in a third
 * column on the chances row. Show copies a PlayerValues into every label but the account, which
 * ShowQq sets; Qq and IsRedVip read the labels back, so what they answer is what the page shows.
 * Each Show also sets whether the draw button can be pressed.
 */
#include "app/main/PlayerLabels.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <string>

#include "core/data/CardViews.h"
#include "core/data/Records.h"

namespace vandri::app {
namespace {

QLabel* AddLabel(QGridLayout* grid, const char* objectName, const char* caption,
                 const char* initial = "") {
  // Each call adds one row below the ones already added, so the labels appear in call order.
  const int row = grid->rowCount();
  grid->addWidget(new QLabel(QString::fromUtf8(caption)), row, 0);
  auto* value = new QLabel(QString::fromUtf8(initial));
  value->setObjectName(objectName);
  // Values can be selected with the mouse for copying, though not edited.
  value->setTextInteractionFlags(Qt::TextSelectableByMouse);
  grid->addWidget(value, row, 1);
  return value;
}

void SetText(QLabel* label, const std::string& text) {
  const QString shown = QString::fromStdString(text);
  // Only a changed text is set, so repeated snapshots with the same values leave the labels
  // untouched.
  if (label->text() != shown) label->setText(shown);
}

}  // namespace

PlayerLabels::PlayerLabels(QWidget* parent) : QWidget(parent) {
  setObjectName("TabUserInfo");
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(8, 4, 8, 4);
  grid->setVerticalSpacing(1);
  nick_ = AddLabel(grid, "UserNick", "用户昵称：");
  qq_ = AddLabel(grid, "UserQQ", "用户帐号：");
  money_ = AddLabel(grid, "UserMoney", "用户财产：", "0");
  experience_ = AddLabel(grid, "UserExp", "用户经验：", "0");
  mana_ = AddLabel(grid, "UserMana", "用户魔力：");
  level_ = AddLabel(grid, "UserLv", "用户等级：");
  chances_ = AddLabel(grid, "UserRandChance", "随机取卡：");
  drawButton_ = new QPushButton("取");
  drawButton_->setObjectName("DrawButton");
  drawButton_->setToolTip("用一次随机取卡机会取一张卡");
  // The button's height follows the label's, keeping the chances row no taller than its
  // neighbours.
  drawButton_->setFixedSize(28, chances_->sizeHint().height() + 4);
  drawButton_->setEnabled(false);  // until a snapshot brings chances
  // The row just added by AddLabel is the chances row, one above the row count.
  grid->addWidget(drawButton_, grid->rowCount() - 1, 2);
  lastDraw_ = AddLabel(grid, "UserLastRandti", "上次取卡：");
  redVip_ = AddLabel(grid, "UserRedVip", "红钻会员：");
  lastReward_ = AddLabel(grid, "UserLastGetMoneytTi", "上次领奖：");
  yearVip_ = AddLabel(grid, "UserYearVip", "红钻年会：");
  grid->setColumnStretch(1, 1);
  // A stretching row past the last one keeps the labels packed at the top.
  grid->setRowStretch(grid->rowCount(), 1);
  // Enabled only while the snapshot has chances; the engine checks them again.
  connect(drawButton_, &QPushButton::clicked, this, &PlayerLabels::DrawRequested);
}

void PlayerLabels::Show(const PlayerValues& v) {
  SetText(nick_, v.UserNick);
  SetText(money_, v.UserMoney);
  SetText(experience_, v.UserExp);
  SetText(mana_, PlayerNumberText(v.UserMana));
  SetText(level_, v.UserLv);
  SetText(chances_, ChanceText(v));
  SetText(lastDraw_, PlayerStampText(v.UserLastRandti));
  SetText(redVip_, PlayerNumberText(v.UserRedVip));
  SetText(lastReward_, PlayerStampText(v.UserLastGetMoneytTi));
  SetText(yearVip_, PlayerNumberText(v.UserYearVip));
  // Absent chances disable the button just as zero does.
  drawButton_->setEnabled(v.UserRandChance.value_or(0) > 0);
}

void PlayerLabels::ShowQq(const QString& qq) {
  qq_->setText(qq);
}

std::string PlayerLabels::Qq() const {
  return qq_->text().toStdString();
}

// Any text but exactly "1", the empty label before the first snapshot included, counts as no red
// VIP.
bool PlayerLabels::IsRedVip() const {
  return redVip_->text() == "1";
}

}  // namespace vandri::app
