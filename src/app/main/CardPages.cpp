/*
 * Builds the widget tree under the main window's game tabs and records each control it makes in a
 * CardPages, so other code can reach it by field as well as by object name. BuildCardPages makes
 * the top tabs. It then calls LeftArea for the two boxes over the activity tabs, and RightColumn
 * for the player tabs over the advert pane. Each helper lays out its widgets and writes the ones
 * it creates into the shared CardPages. Once the layouts are installed, Qt parenting owns every
 * widget, and the struct only borrows them.
 */
#include "app/main/CardPages.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "app/widgets/WebPane.h"

namespace vandri::app {
namespace {

// Pixel sizes. The right column never widens, and the player tabs keep one height so the advert
// pane below them takes whatever height is left.
constexpr int kRightColumnWidth = 320;
constexpr int kCardPageHeight = 257;

// Adds the page as a tab, then hides the tab when `shown` is false. A hidden tab keeps its index,
// and its page can still be found by object name.
QWidget* Page(QTabWidget* tabs, const char* objectName, const QString& caption, bool shown) {
  auto* page = new QWidget;
  page->setObjectName(objectName);
  const int index = tabs->addTab(page, caption);
  tabs->setTabVisible(index, shown);
  return page;
}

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

// The player tabs open on the labels BuildPlayerLabels puts in the first page. The catalogue pages
// follow it, all hidden.
QWidget* RightColumn(CardPages& pages) {
  auto* column = new QWidget;
  column->setFixedWidth(kRightColumnWidth);
  pages.playerTabs = new QTabWidget;
  pages.playerTabs->setObjectName("PlayerTabs");
  pages.playerTabs->setFixedHeight(kCardPageHeight);

  pages.player = BuildPlayerLabels(Page(pages.playerTabs, "TabUserInfo", "个人信息", true));
  // Copies the label pointer from the player labels, so both fields name one widget.
  pages.UserQQ = pages.player.UserQQ;
  // Each row pairs a hidden page with the CardPages field its list goes into, through a pointer to
  // member, so one loop makes all seven pages.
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
  for (const auto& [name, caption, view, field] : hidden) {
    // `pages.*field` stores the new view in the field the row names; the first row, for example,
    // fills pages.card.
    pages.*field = View(view);
    auto* layout = new QVBoxLayout(Page(pages.playerTabs, name, caption, false));
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(pages.*field);
  }

  pages.advertPane = new WebPane;
  pages.advertPane->setObjectName("AdvertPane");
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(pages.playerTabs);
  // Stretch factor 1 gives the advert pane all the height left under the fixed-height tabs.
  layout->addWidget(pages.advertPane, 1);
  return column;
}

QWidget* Boxes(CardPages& pages) {
  auto* row = new QWidget;
  pages.changebox = View("changebox");
  pages.storebox = View("storebox");
  pages.storeButton = new QPushButton("存");
  pages.storeButton->setObjectName("StoreButton");
  pages.takeButton = new QPushButton("取");
  pages.takeButton->setObjectName("TakeButton");
  // Both buttons get one narrow width, so the column between the boxes stays slim.
  for (QPushButton* small : {pages.storeButton, pages.takeButton}) small->setFixedWidth(28);
  auto* middle = new QVBoxLayout;
  // The stretches above and below the buttons keep them centred vertically between the boxes.
  middle->addStretch();
  middle->addWidget(pages.storeButton);
  middle->addWidget(pages.takeButton);
  middle->addStretch();
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  // Equal stretch on both groups splits the row's width evenly between the exchange box and the
  // safe box.
  layout->addWidget(ViewGroup("GroupChangebox", "我的换卡箱", pages.changebox), 1);
  layout->addLayout(middle);
  layout->addWidget(ViewGroup("GroupStorebox", "我的保险箱", pages.storebox), 1);
  return row;
}

void FillMarketPage(QWidget* page, CardPages& pages) {
  pages.ShopCard1 = View("ShopCard1");
  pages.ShopCard2 = View("ShopCard2");
  auto* layout = new QHBoxLayout(page);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(ViewGroup("GroupShop1", "前5分钟", pages.ShopCard1));
  layout->addWidget(ViewGroup("GroupShop2", "后5分钟", pages.ShopCard2));
}

// The list under its label, with a bar beside the label telling how much of the set is held.
QWidget* ProgressTab(const char* label, QTableView* view, QProgressBar* bar) {
  auto* tab = new QWidget;
  // A range of 0 to 0 puts QProgressBar in its busy state, and the bar starts disabled. Once a
  // real range and value are set, the "%v/%m" format shows them, e.g. 3/10.
  bar->setRange(0, 0);
  bar->setValue(0);
  bar->setFormat("%v/%m");
  bar->setMaximumHeight(16);
  bar->setEnabled(false);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QString::fromUtf8(label)));
  top->addWidget(bar, 1);
  auto* layout = new QVBoxLayout(tab);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  layout->addLayout(top);
  layout->addWidget(view, 1);
  return tab;
}

void FillProgressPage(QWidget* page, CardPages& pages) {
  pages.Card_1 = View("Card_1");
  pages.Card_2 = View("Card_2");
  pages.Progress_1 = new QProgressBar;
  pages.Progress_1->setObjectName("Progress_1");
  pages.Progress_2 = new QProgressBar;
  pages.Progress_2->setObjectName("Progress_2");
  // Each set gets a sub-tab of its own inside the progress page, with the label and bar above its
  // list.
  auto* tabs = new QTabWidget;
  tabs->setObjectName("PageProgress");
  tabs->addTab(ProgressTab("第一套卡：", pages.Card_1, pages.Progress_1), "第一套卡");
  tabs->addTab(ProgressTab("第二套卡：", pages.Card_2, pages.Progress_2), "第二套卡");
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(tabs);
}

// A list with its captions and no rows.
QTableView* EmptyView(const char* objectName, const QStringList& captions) {
  QTableView* view = View(objectName);
  // The model is parented to the view, so it is deleted with it. It has no rows and one column per
  // caption: three captions give a model of 0 rows by 3 columns.
  auto* model = new QStandardItemModel(0, static_cast<int>(captions.size()), view);
  model->setHorizontalHeaderLabels(captions);
  view->setModel(model);
  return view;
}

// A friend's boxes and stoves, laid out like the player's own, with the friend list and "选"
// and "换". The game offers nothing behind them yet, so nothing fills them and the buttons do
// nothing.
void FillFriendBoxesPage(QWidget* page) {
  auto* friends = new QComboBox;
  friends->setObjectName("FriendBoxesFriend");
  auto* choose = new QPushButton("选");
  choose->setObjectName("FriendBoxesChoose");
  auto* swap = new QPushButton("换");
  swap->setObjectName("FriendBoxesSwap");
  auto* top = new QHBoxLayout;
  top->addWidget(friends, 1);
  top->addWidget(choose);
  top->addWidget(swap);
  auto* boxes = new QHBoxLayout;
  boxes->addWidget(EmptyView("FriendChangebox", {"换卡箱", "卡片", "卡片类型"}));
  boxes->addWidget(EmptyView("FriendStorebox", {"保险箱", "卡片", "卡片类型"}));
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addLayout(top);
  layout->addLayout(boxes, 1);
  // The first caption is empty, so the first column's header shows no text.
  layout->addWidget(EmptyView("FriendStovebox", {"", "卡片", "卡片类型", "炼卡结束时间", "位置"}),
                    1);
}

QWidget* LeftArea(CardPages& pages) {
  auto* area = new QWidget;
  // The tab order is stove, market, progress, log, then the friend-boxes tab, which exists but
  // stays hidden.
  pages.activityTabs = new QTabWidget;
  pages.activityTabs->setObjectName("ActivityTabs");
  FillStovePage(Page(pages.activityTabs, "TabStove", "炼卡炉", true), pages);
  FillMarketPage(Page(pages.activityTabs, "TabMarket", "商品卡片", true), pages);
  FillProgressPage(Page(pages.activityTabs, "TabProgress", "炼卡进度", true), pages);
  // The log page is added here to take its place in the tab order and is filled below. In a Qt tab
  // caption "&&" shows a single ampersand, because a lone "&" marks a shortcut key.
  QWidget* logPage = Page(pages.activityTabs, "TabLog", "统计&&日志", true);
  FillFriendBoxesPage(Page(pages.activityTabs, "TabFriendBoxes", "好友保险箱&&换卡箱", false));

  // The log is read-only and asks for a custom context menu, so the code owning these pages
  // supplies the right-click entries.
  pages.logView = new QPlainTextEdit;
  pages.logView->setObjectName("LogView");
  pages.logView->setReadOnly(true);
  pages.logView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  pages.logView->setContextMenuPolicy(Qt::CustomContextMenu);
  // Gives the log the palette's tooltip colours for its background and text.
  QPalette tip = pages.logView->palette();
  tip.setColor(QPalette::Base, tip.color(QPalette::ToolTipBase));
  tip.setColor(QPalette::Text, tip.color(QPalette::ToolTipText));
  pages.logView->setPalette(tip);
  auto* logLayout = new QVBoxLayout(logPage);
  logLayout->setContentsMargins(2, 2, 2, 2);
  logLayout->addWidget(pages.logView);

  auto* layout = new QVBoxLayout(area);
  layout->setContentsMargins(0, 0, 0, 0);
  // The boxes row and the activity tabs share the area's height equally.
  layout->addWidget(Boxes(pages), 1);
  layout->addWidget(pages.activityTabs, 1);
  return area;
}

}  // namespace

// Only gameTabs is given `parent` directly. Every other widget is attached beneath it through tabs
// and layouts, so deleting `parent` deletes them all.
CardPages BuildCardPages(QWidget* parent) {
  CardPages pages;
  pages.gameTabs = new QTabWidget(parent);
  pages.gameTabs->setObjectName("GameTabs");
  pages.cardPage = Page(pages.gameTabs, "playerTabs", "魔法卡片", true);
  // The other two game tabs exist but stay hidden, so the card tab keeps index 0.
  Page(pages.gameTabs, "TabCar", "抢车位", false);
  Page(pages.gameTabs, "TabClothe", "服装店", false);

  auto* layout = new QHBoxLayout(pages.cardPage);
  layout->setContentsMargins(4, 4, 4, 4);
  // The left area takes all the width that the fixed-width right column leaves.
  layout->addWidget(LeftArea(pages), 1);
  layout->addWidget(RightColumn(pages));
  return pages;
}

}  // namespace vandri::app
