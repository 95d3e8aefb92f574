#include "app/main/StoveGroup.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/dialogs/MessageBoxes.h"
#include "app/widgets/ChoiceBox.h"

namespace vandri::app {
namespace {

const QString kStart = QStringLiteral("开始");
const QString kStop = QStringLiteral("停止");

QPushButton* Button(const char* objectName, const char* caption) {
  auto* button = new QPushButton(QString::fromUtf8(caption));
  button->setObjectName(objectName);
  // As narrow as the caption allows: the group holds eleven of them beside its lists.
  const int textWidth = button->fontMetrics().horizontalAdvance(button->text());
  button->setFixedWidth(textWidth + 10);
  return button;
}

}  // namespace

// "魔符使用：" on the first row, "到期时间：" on the second, the boxes' openers and "升级炼炉" on
// the third, and the four buttons of the engine in a block at the right end. The page is narrow:
// one row has no room for a whole prop name beside the stamp.
StoveGroup::StoveGroup(QWidget* parent) : QGroupBox("炼卡炉状态", parent) {
  setObjectName("GroupStove");
  props_ = new ChoiceBox("UserProps");
  // The whole name of every prop: the list is as wide as its longest entry.
  props_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  expiry_ = new QLabel;
  expiry_->setObjectName("propsexpire");
  // Room for a whole stamp, so that the expiry is never cut.
  expiry_->setMinimumWidth(expiry_->fontMetrics().horizontalAdvance("2000/00/00 00:00:00") + 4);
  QPushButton* useProp = Button("UsePropButton", "使用");
  QPushButton* exchangeBoxCoin = Button("ExchangeBoxCoinButton", "金币");
  QPushButton* exchangeBoxMana = Button("ExchangeBoxManaButton", "魔力");
  QPushButton* safeBoxCoin = Button("SafeBoxCoinButton", "金币");
  QPushButton* safeBoxMana = Button("SafeBoxManaButton", "魔力");
  QPushButton* upgradeStove = Button("UpgradeStoveButton", "升级炼炉");
  QPushButton* refresh = Button("RefreshButton", "刷新");
  QPushButton* cardNumbers = Button("CardNumbersButton", "数控");
  startButton_ = Button("StartButton", "开始");
  QPushButton* cardSet = Button("CardSetButton", "设置");

  auto* first = new QHBoxLayout;
  first->setSpacing(2);
  first->addWidget(new QLabel("魔符使用："));
  first->addWidget(props_);
  first->addWidget(useProp);
  first->addStretch();
  auto* expiry = new QHBoxLayout;
  expiry->setSpacing(2);
  expiry->addWidget(new QLabel("到期时间："));
  expiry->addWidget(expiry_);
  expiry->addStretch();
  auto* second = new QHBoxLayout;
  second->setSpacing(2);
  second->addWidget(new QLabel("开换卡箱"));
  second->addWidget(exchangeBoxCoin);
  second->addWidget(exchangeBoxMana);
  second->addSpacing(4);
  second->addWidget(new QLabel("开保险箱"));
  second->addWidget(safeBoxCoin);
  second->addWidget(safeBoxMana);
  second->addSpacing(4);
  second->addWidget(upgradeStove);
  second->addStretch();
  auto* rows = new QVBoxLayout;
  rows->setSpacing(2);
  rows->addLayout(first);
  rows->addLayout(expiry);
  rows->addLayout(second);

  auto* engine = new QGridLayout;
  engine->setSpacing(2);
  engine->addWidget(refresh, 0, 0);
  engine->addWidget(cardNumbers, 0, 1);
  engine->addWidget(startButton_, 1, 0);
  engine->addWidget(cardSet, 1, 1);
  // "开始" and "停止" take the same room.
  startButton_->setFixedWidth(std::max(startButton_->width(), 44));

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 4);
  layout->setSpacing(4);
  layout->addLayout(rows, 1);
  layout->addLayout(engine);

  connect(startButton_, &QPushButton::clicked, this, &StoveGroup::StartClicked);
  connect(refresh, &QPushButton::clicked, this, &StoveGroup::RefreshClicked);
  connect(cardSet, &QPushButton::clicked, this, &StoveGroup::CardSetClicked);
  connect(cardNumbers, &QPushButton::clicked, this, &StoveGroup::CardNumbersClicked);
  for (QPushButton* later :
       {useProp, exchangeBoxCoin, safeBoxCoin, exchangeBoxMana, safeBoxMana, upgradeStove}) {
    connect(later, &QPushButton::clicked, this,
            [this] { OpenMessage(window(), kCaptionFriendly, "1.0.1版本中实现。"); });
  }
}

// The list is refilled only when its entries changed, and its selection set only when the
// engine's moved (the main page names the active prop after the props were read), so that a
// choice made in it survives the snapshots that leave both alone.
void StoveGroup::ShowProps(const DropDown& props, const std::string& expiry) {
  const QString shownExpiry = QString::fromStdString(expiry);
  if (expiry_->text() != shownExpiry) expiry_->setText(shownExpiry);
  if (props.items != shownProps_.items || props.values != shownProps_.values) {
    props_->Fill(props);
  } else if (props.selected == shownProps_.selected) {
    return;
  }
  shownProps_ = props;
  props_->setCurrentIndex(props.selected < props_->count() ? props.selected : -1);
}

void StoveGroup::ShowRunning(bool running) {
  startButton_->setText(running ? kStop : kStart);
}

}  // namespace vandri::app
