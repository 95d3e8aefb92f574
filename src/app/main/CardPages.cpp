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

constexpr int kRightColumnWidth = 320;
constexpr int kCardPageHeight = 257;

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

QWidget* RightColumn(CardPages& pages) {
  auto* column = new QWidget;
  column->setFixedWidth(kRightColumnWidth);
  pages.CardPage = new QTabWidget;
  pages.CardPage->setObjectName("CardPage");
  pages.CardPage->setFixedHeight(kCardPageHeight);

  pages.player = BuildPlayerLabels(Page(pages.CardPage, "TabUserInfo", "个人信息", true));
  pages.UserQQ = pages.player.UserQQ;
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

QWidget* Boxes(CardPages& pages) {
  auto* row = new QWidget;
  pages.changebox = View("changebox");
  pages.storebox = View("storebox");
  pages.SpeedButton1 = new QPushButton("存");
  pages.SpeedButton1->setObjectName("SpeedButton1");
  pages.SpeedButton2 = new QPushButton("取");
  pages.SpeedButton2->setObjectName("SpeedButton2");
  for (QPushButton* small : {pages.SpeedButton1, pages.SpeedButton2}) small->setFixedWidth(28);
  auto* middle = new QVBoxLayout;
  middle->addStretch();
  middle->addWidget(pages.SpeedButton1);
  middle->addWidget(pages.SpeedButton2);
  middle->addStretch();
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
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
  layout->addWidget(EmptyView("FriendStovebox", {"", "卡片", "卡片类型", "炼卡结束时间", "位置"}),
                    1);
}

QWidget* LeftArea(CardPages& pages) {
  auto* area = new QWidget;
  pages.PageCard = new QTabWidget;
  pages.PageCard->setObjectName("PageCard");
  FillStovePage(Page(pages.PageCard, "TabStove", "炼卡炉", true), pages);
  FillMarketPage(Page(pages.PageCard, "TabMarket", "商品卡片", true), pages);
  FillProgressPage(Page(pages.PageCard, "TabProgress", "炼卡进度", true), pages);
  QWidget* logPage = Page(pages.PageCard, "TabLog", "统计&&日志", true);
  FillFriendBoxesPage(Page(pages.PageCard, "TabFriendBoxes", "好友保险箱&&换卡箱", false));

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
