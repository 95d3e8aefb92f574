#include "app/CardPages.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/WebPane.h"

namespace vandri::app {
namespace {

constexpr int kRightColumnWidth = 320;
constexpr int kCardPageHeight = 257;

QWidget* Page(QTabWidget* tabs, const char* objectName, const QString& caption, bool shown) {
  auto* page = new QWidget;
  page->setObjectName(objectName);
  const int index = tabs->addTab(page, caption);
  tabs->setTabVisible(index, shown);
  return page;
}

QWidget* RightColumn(CardPages& pages) {
  auto* column = new QWidget;
  column->setFixedWidth(kRightColumnWidth);
  pages.CardPage = new QTabWidget;
  pages.CardPage->setObjectName("CardPage");
  pages.CardPage->setFixedHeight(kCardPageHeight);

  QWidget* info = Page(pages.CardPage, "TabUserInfo", "个人信息", true);
  auto* infoLayout = new QHBoxLayout(info);
  infoLayout->addWidget(new QLabel("QQ号码："));
  pages.UserQQ = new QLabel;
  pages.UserQQ->setObjectName("UserQQ");
  infoLayout->addWidget(pages.UserQQ, 1);
  infoLayout->setAlignment(Qt::AlignTop);
  const std::pair<const char*, const char*> hidden[] = {
      {"TabCardList", "卡片"},      {"TabThemeList", "风格"},      {"TabCombList", "炼卡"},
      {"TabPropsList", "魔符"},     {"TabFriendList", "好友列表"}, {"TabGiftList", "礼物"},
      {"TabThemeGift", "风格礼物"},
  };
  for (const auto& [name, caption] : hidden) Page(pages.CardPage, name, caption, false);

  pages.CardWeb = new WebPane;
  pages.CardWeb->setObjectName("CardWeb");
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(pages.CardPage);
  layout->addWidget(pages.CardWeb, 1);
  return column;
}

QWidget* Boxes(CardPages& pages) {
  auto* row = new QWidget;
  pages.changebox = new QGroupBox("我的换卡箱");
  pages.changebox->setObjectName("changebox");
  pages.storebox = new QGroupBox("我的保险箱");
  pages.storebox->setObjectName("storebox");
  pages.ButtonStore = new QPushButton("存");
  pages.ButtonStore->setObjectName("ButtonStore");
  pages.ButtonTake = new QPushButton("取");
  pages.ButtonTake->setObjectName("ButtonTake");
  for (QPushButton* small : {pages.ButtonStore, pages.ButtonTake}) small->setFixedWidth(28);
  auto* middle = new QVBoxLayout;
  middle->addStretch();
  middle->addWidget(pages.ButtonStore);
  middle->addWidget(pages.ButtonTake);
  middle->addStretch();
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(pages.changebox, 1);
  layout->addLayout(middle);
  layout->addWidget(pages.storebox, 1);
  return row;
}

void FillStovePage(QWidget* page, CardPages& pages) {
  auto* status = new QGroupBox("炼卡炉状态");
  status->setObjectName("GroupStove");
  pages.ButtonCardStart = new QPushButton("开始");
  pages.ButtonCardStart->setObjectName("ButtonCardStart");
  auto* statusLayout = new QVBoxLayout(status);
  statusLayout->addStretch();
  statusLayout->addWidget(pages.ButtonCardStart, 0, Qt::AlignRight);
  auto* sprite = new QGroupBox("我的精灵");
  sprite->setObjectName("GroupSprite");
  (new QVBoxLayout(sprite))->addWidget(new QLabel("以后完善"), 0, Qt::AlignCenter);
  auto* layout = new QHBoxLayout(page);
  layout->addWidget(status, 3);
  layout->addWidget(sprite, 1);
}

QWidget* LeftArea(CardPages& pages) {
  auto* area = new QWidget;
  pages.PageCard = new QTabWidget;
  pages.PageCard->setObjectName("PageCard");
  FillStovePage(Page(pages.PageCard, "TabStove", "炼卡炉", true), pages);
  Page(pages.PageCard, "TabMarket", "商品卡片", true);
  Page(pages.PageCard, "TabProgress", "炼卡进度", true);
  QWidget* logPage = Page(pages.PageCard, "TabLog", "统计&&日志", true);
  Page(pages.PageCard, "TabFriendBoxes", "好友保险箱&&换卡箱", false);

  pages.CardLog = new QPlainTextEdit;
  pages.CardLog->setObjectName("CardLog");
  pages.CardLog->setReadOnly(true);
  pages.CardLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  pages.CardLog->setContextMenuPolicy(Qt::CustomContextMenu);
  QPalette tip = pages.CardLog->palette();
  tip.setColor(QPalette::Base, tip.color(QPalette::ToolTipBase));
  tip.setColor(QPalette::Text, tip.color(QPalette::ToolTipText));
  pages.CardLog->setPalette(tip);
  auto* logLayout = new QVBoxLayout(logPage);
  logLayout->setContentsMargins(2, 2, 2, 2);
  logLayout->addWidget(pages.CardLog);

  auto* layout = new QVBoxLayout(area);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Boxes(pages), 1);
  layout->addWidget(pages.PageCard, 1);
  return area;
}

}  // namespace

CardPages BuildCardPages(QWidget* parent) {
  CardPages pages;
  pages.SysPage = new QTabWidget(parent);
  pages.SysPage->setObjectName("SysPage");
  pages.TabCard = Page(pages.SysPage, "TabCard", "魔法卡片", true);
  Page(pages.SysPage, "TabCar", "抢车位", false);
  Page(pages.SysPage, "TabClothe", "服装店", false);

  auto* layout = new QHBoxLayout(pages.TabCard);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(LeftArea(pages), 1);
  layout->addWidget(RightColumn(pages));
  return pages;
}

}  // namespace vandri::app
