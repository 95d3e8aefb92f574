/*
 * Builds the main window's tab tree and records the controls that other code addresses in a
 * CardPages value returned by value. BuildCardPages creates SysPage under `parent`, gives it one
 * visible and two hidden tabs, and splits the visible tab into a stretching left area and a
 * fixed-width right column. Each helper takes the same CardPages by reference and stores each
 * widget's pointer in its field as it creates it. The struct only holds pointers: the widgets
 * belong to the Qt tree under SysPage, since tab widgets and installed layouts reparent what is
 * added to them.
 */
#include "app/CardPages.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "app/WebPane.h"

namespace vandri::app {
namespace {

// Fixed width of the right column; the left area gets stretch 1 in BuildCardPages, so it takes all
// extra window width.
constexpr int kRightColumnWidth = 320;
// Fixed height of the CardPage tabs; the web pane under them has stretch 1, so it takes the rest
// of the column's height.
constexpr int kCardPageHeight = 257;

// Appends an empty page to `tabs` and returns it for the caller to lay out; with `shown` false
// only its tab is hidden, so the page still exists and still takes a tab index.
QWidget* Page(QTabWidget* tabs, const char* objectName, const QString& caption, bool shown) {
  auto* page = new QWidget;
  page->setObjectName(objectName);
  const int index = tabs->addTab(page, caption);
  tabs->setTabVisible(index, shown);
  return page;
}

// The view is created without a parent; it is reparented when the caller adds it to a layout.
QTableView* View(const char* objectName) {
  auto* view = new QTableView;
  view->setObjectName(objectName);
  return view;
}

// A group box around one list, with the list filling it.
QGroupBox* ViewGroup(const char* objectName, const QString& caption, QTableView* view) {
  auto* group = new QGroupBox(caption);
  group->setObjectName(objectName);
  auto* layout = new QVBoxLayout(group);
  layout->setContentsMargins(4, 2, 4, 4);
  layout->addWidget(view);
  return group;
}

// Builds the user-info tab (visible), seven catalogue tabs (hidden, one table each) and the web
// pane below them.
QWidget* RightColumn(CardPages& pages) {
  auto* column = new QWidget;
  column->setFixedWidth(kRightColumnWidth);
  pages.CardPage = new QTabWidget;
  pages.CardPage->setObjectName("CardPage");
  pages.CardPage->setFixedHeight(kCardPageHeight);

  // UserQQ is copied out of `player`, so both fields point at the same label.
  pages.player = BuildPlayerLabels(Page(pages.CardPage, "TabUserInfo", "个人信息", true));
  pages.UserQQ = pages.player.UserQQ;
  // Each row pairs a page with a pointer-to-member into CardPages, so one loop both creates the
  // view and stores it in its field; a new catalogue page needs a row here and a field in
  // CardPages.
  const struct {
    const char* page;
    const char* caption;
    const char* view;
    QTableView* CardPages::*field;
  } hidden[] = {
      {"TabCardList", "卡片", "card", &CardPages::card},
      {"TabThemeList", "风格", "theme", &CardPages::theme},
      {"TabCombList", "炼卡", "Comb", &CardPages::Comb},
      {"TabPropsList", "魔符", "props", &CardPages::props},
      {"TabFriendList", "好友列表", "User", &CardPages::User},
      {"TabGiftList", "礼物", "gift", &CardPages::gift},
      {"TabThemeGift", "风格礼物", "theme_gift", &CardPages::theme_gift},
  };
  // Tabs are added in row order, so their indexes follow the table.
  for (const auto& [name, caption, view, field] : hidden) {
    pages.*field = View(view);
    auto* layout = new QVBoxLayout(Page(pages.CardPage, name, caption, false));
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(pages.*field);
  }

  pages.CardWeb = new WebPane;
  pages.CardWeb->setObjectName("CardWeb");
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(pages.CardPage);
  layout->addWidget(pages.CardWeb, 1);
  return column;
}

// The change box and the store box share the row equally; the two 28-pixel buttons sit between
// them.
QWidget* Boxes(CardPages& pages) {
  auto* row = new QWidget;
  pages.changebox = View("changebox");
  pages.storebox = View("storebox");
  pages.ButtonStore = new QPushButton("存");
  pages.ButtonStore->setObjectName("ButtonStore");
  pages.ButtonTake = new QPushButton("取");
  pages.ButtonTake->setObjectName("ButtonTake");
  for (QPushButton* small : {pages.ButtonStore, pages.ButtonTake}) small->setFixedWidth(28);
  auto* middle = new QVBoxLayout;
  // A stretch above and below centres the two buttons vertically.
  middle->addStretch();
  middle->addWidget(pages.ButtonStore);
  middle->addWidget(pages.ButtonTake);
  middle->addStretch();
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(ViewGroup("GroupChangebox", "我的换卡箱", pages.changebox), 1);
  layout->addLayout(middle);
  layout->addWidget(ViewGroup("GroupStorebox", "我的保险箱", pages.storebox), 1);
  return row;
}

// The stoves fill the page's top; their state and the sprite sit in one row below them.
void FillStovePage(QWidget* page, CardPages& pages) {
  pages.stovebox = View("stovebox");
  auto* status = new QGroupBox("炼卡炉状态");
  status->setObjectName("GroupStove");
  pages.UserProps = new QComboBox;
  pages.UserProps->setObjectName("UserProps");
  // The combo is sized for at least 6 characters plus an icon, instead of growing to its longest
  // entry.
  pages.UserProps->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  pages.UserProps->setMinimumContentsLength(6);
  pages.propsexpire = new QLabel;
  pages.propsexpire->setObjectName("propsexpire");
  // Room for a whole stamp, so that the expiry is never cut.
  pages.propsexpire->setMinimumWidth(
      pages.propsexpire->fontMetrics().horizontalAdvance("2000/00/00 00:00:00") + 4);
  pages.ButtonCardStart = new QPushButton("开始");
  pages.ButtonCardStart->setObjectName("ButtonCardStart");
  auto* statusLayout = new QHBoxLayout(status);
  statusLayout->setContentsMargins(6, 2, 6, 4);
  statusLayout->addWidget(new QLabel("魔符使用："));
  statusLayout->addWidget(pages.UserProps);
  statusLayout->addSpacing(8);
  statusLayout->addWidget(new QLabel("到期时间："));
  // The expiry label takes the status row's spare width.
  statusLayout->addWidget(pages.propsexpire, 1);
  statusLayout->addWidget(pages.ButtonCardStart);
  auto* sprite = new QGroupBox("我的精灵");
  sprite->setObjectName("GroupSprite");
  auto* spriteLayout = new QVBoxLayout(sprite);
  spriteLayout->setContentsMargins(6, 2, 6, 4);
  spriteLayout->addWidget(new QLabel("以后完善"), 0, Qt::AlignCenter);
  auto* lower = new QHBoxLayout;
  // The status box takes the spare width; the sprite box keeps its size hint.
  lower->addWidget(status, 1);
  lower->addWidget(sprite);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  // The stove table takes all spare height; the lower row keeps its size hint.
  layout->addWidget(pages.stovebox, 1);
  layout->addLayout(lower);
}

// The two market tables are added with the same (default) stretch and so share the page equally.
void FillMarketPage(QWidget* page, CardPages& pages) {
  pages.ShopCard1 = View("ShopCard1");
  pages.ShopCard2 = View("ShopCard2");
  auto* layout = new QHBoxLayout(page);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(ViewGroup("GroupShop1", "前5分钟", pages.ShopCard1));
  layout->addWidget(ViewGroup("GroupShop2", "后5分钟", pages.ShopCard2));
}

// A tab with a caption label over one table that fills the rest; `label` is read as UTF-8.
QWidget* ProgressTab(const char* label, QTableView* view) {
  auto* tab = new QWidget;
  auto* layout = new QVBoxLayout(tab);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  layout->addWidget(new QLabel(QString::fromUtf8(label)));
  layout->addWidget(view, 1);
  return tab;
}

void FillProgressPage(QWidget* page, CardPages& pages) {
  pages.Card_1 = View("Card_1");
  pages.Card_2 = View("Card_2");
  auto* tabs = new QTabWidget;
  tabs->setObjectName("PageProgress");
  tabs->addTab(ProgressTab("第一套卡：", pages.Card_1), "第一套卡");
  tabs->addTab(ProgressTab("第二套卡：", pages.Card_2), "第二套卡");
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(tabs);
}

// Stacks the store/change box row over the PageCard tabs, each with stretch 1, so they split the
// height equally.
QWidget* LeftArea(CardPages& pages) {
  auto* area = new QWidget;
  pages.PageCard = new QTabWidget;
  pages.PageCard->setObjectName("PageCard");
  FillStovePage(Page(pages.PageCard, "TabStove", "炼卡炉", true), pages);
  FillMarketPage(Page(pages.PageCard, "TabMarket", "商品卡片", true), pages);
  FillProgressPage(Page(pages.PageCard, "TabProgress", "炼卡进度", true), pages);
  // A doubled ampersand shows one literal '&' in a tab caption; a single one would mark a keyboard
  // mnemonic.
  QWidget* logPage = Page(pages.PageCard, "TabLog", "统计&&日志", true);
  // This page is added hidden and is given no layout or content; its pointer is dropped.
  Page(pages.PageCard, "TabFriendBoxes", "好友保险箱&&换卡箱", false);

  pages.CardLog = new QPlainTextEdit;
  pages.CardLog->setObjectName("CardLog");
  pages.CardLog->setReadOnly(true);
  pages.CardLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // With a custom context-menu policy no built-in menu appears; a menu only shows if something
  // handles customContextMenuRequested.
  pages.CardLog->setContextMenuPolicy(Qt::CustomContextMenu);
  // The log uses the palette's tooltip background and text colours in place of its own.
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

// Only SysPage is given `parent` directly; every other widget reaches the tree through layouts and
// tabs. Of SysPage's tabs only the card tab is visible.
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
