/*
 * Builds the stove page and stores every widget it makes into fields of CardPages, where other
 * code reaches them. FillStovePage puts the stove table on top and gives it all spare height.
 * Below the table sit the status group from StoveStatus and a placeholder sprite group.
 * StoveStatus lays the props list, the expiry label and eight buttons in two rows, beside a
 * two-by-two block of the engine's four buttons. No signals are connected here, so wiring the
 * buttons is left to whoever holds CardPages.
 */
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "app/main/CardPages.h"

namespace vandri::app {
namespace {

QPushButton* Button(const char* objectName, const char* caption) {
  auto* button = new QPushButton(QString::fromUtf8(caption));
  button->setObjectName(objectName);
  // As narrow as the caption allows: the group holds eleven of them beside its lists.
  const int textWidth = button->fontMetrics().horizontalAdvance(button->text());
  // The width is fixed at the caption plus 10 px, so the layouts cannot widen the button.
  button->setFixedWidth(textWidth + 10);
  return button;
}

// "魔符使用：" and "到期时间：" on the first row, the boxes' openers and "升级炼炉" on the second,
// and the four buttons of the engine in a block at the right end.
QGroupBox* StoveStatus(CardPages& pages) {
  auto* status = new QGroupBox("炼卡炉状态");
  status->setObjectName("GroupStove");
  pages.UserProps = new QComboBox;
  pages.UserProps->setObjectName("UserProps");
  // The list is sized for at least 4 characters rather than its longest entry, so a long prop name
  // does not widen the row. The stretch of 1 when it is added hands it the row's spare room
  // instead.
  pages.UserProps->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  pages.UserProps->setMinimumContentsLength(4);
  pages.propsexpire = new QLabel;
  pages.propsexpire->setObjectName("propsexpire");
  // Room for a whole stamp, so that the expiry is never cut.
  pages.propsexpire->setMinimumWidth(
      pages.propsexpire->fontMetrics().horizontalAdvance("2000/00/00 00:00:00") + 4);
  // The object names set on each button stay as given, since code outside this file may look the
  // widgets up by them.
  pages.usePropButton = Button("UsePropButton", "使用");
  pages.exchangeBoxCoinButton = Button("ExchangeBoxCoinButton", "金币");
  pages.exchangeBoxManaButton = Button("ExchangeBoxManaButton", "魔力");
  pages.safeBoxCoinButton = Button("SafeBoxCoinButton", "金币");
  pages.safeBoxManaButton = Button("SafeBoxManaButton", "魔力");
  pages.upgradeStoveButton = Button("UpgradeStoveButton", "升级炼炉");
  pages.refreshButton = Button("RefreshButton", "刷新");
  pages.cardNumbersButton = Button("CardNumbersButton", "数控");
  pages.startButton = Button("StartButton", "开始");
  pages.cardSetButton = Button("CardSetButton", "设置");

  auto* first = new QHBoxLayout;
  first->setSpacing(2);
  first->addWidget(new QLabel("魔符使用："));
  first->addWidget(pages.UserProps, 1);
  first->addWidget(pages.usePropButton);
  first->addSpacing(4);
  first->addWidget(new QLabel("到期时间："));
  first->addWidget(pages.propsexpire);
  auto* second = new QHBoxLayout;
  second->setSpacing(2);
  second->addWidget(new QLabel("开换卡箱"));
  second->addWidget(pages.exchangeBoxCoinButton);
  second->addWidget(pages.exchangeBoxManaButton);
  second->addSpacing(4);
  second->addWidget(new QLabel("开保险箱"));
  second->addWidget(pages.safeBoxCoinButton);
  second->addWidget(pages.safeBoxManaButton);
  second->addSpacing(4);
  second->addWidget(pages.upgradeStoveButton);
  // The stretch keeps the second row's buttons packed to the left.
  second->addStretch();
  auto* rows = new QVBoxLayout;
  rows->setSpacing(2);
  rows->addLayout(first);
  rows->addLayout(second);

  auto* engine = new QGridLayout;
  engine->setSpacing(2);
  engine->addWidget(pages.refreshButton, 0, 0);
  engine->addWidget(pages.cardNumbersButton, 0, 1);
  engine->addWidget(pages.startButton, 1, 0);
  engine->addWidget(pages.cardSetButton, 1, 1);
  // "开始" and "停止" take the same room.
  pages.startButton->setFixedWidth(std::max(pages.startButton->width(), 44));

  // Passing the group to the layout installs it there, so the group takes the nested layouts and
  // widgets as its children.
  auto* layout = new QHBoxLayout(status);
  layout->setContentsMargins(4, 2, 4, 4);
  layout->setSpacing(4);
  // The rows take the spare width, and the engine block keeps its own size at the right end.
  layout->addLayout(rows, 1);
  layout->addLayout(engine);
  return status;
}

}  // namespace

void FillStovePage(QWidget* page, CardPages& pages) {
  pages.stovebox = new QTableView;
  pages.stovebox->setObjectName("stovebox");
  auto* sprite = new QGroupBox("我的精灵");
  sprite->setObjectName("GroupSprite");
  auto* spriteLayout = new QVBoxLayout(sprite);
  spriteLayout->setContentsMargins(2, 2, 2, 4);
  // The sprite group shows only a centred placeholder label.
  spriteLayout->addWidget(new QLabel("以后完善"), 0, Qt::AlignCenter);
  auto* lower = new QHBoxLayout;
  lower->setSpacing(4);
  // The status group stretches, and the sprite group keeps its natural width.
  lower->addWidget(StoveStatus(pages), 1);
  lower->addWidget(sprite);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  // The table's stretch of 1 gives it every spare pixel of height.
  layout->addWidget(pages.stovebox, 1);
  layout->addLayout(lower);
}

}  // namespace vandri::app
