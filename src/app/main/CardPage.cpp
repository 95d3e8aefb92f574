/*
 * Builds the widgets of one account's card page. A stretching left area holds the two boxes over
 * the activity tabs; a fixed-width right column holds the player tabs over a web pane. The market,
 * progress, friend-boxes and hidden player tabs are made through LaterPage only when first shown.
 * Each build fills its fields of lists_ and then emits ListsBuilt, so those views exist only from
 * that signal on. The stove, the boxes, the player labels and the log are made at once.
 */
#include "app/main/CardPage.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "app/main/PlayerLabels.h"
#include "app/main/StatisticsPanel.h"
#include "app/main/StoveGroup.h"
#include "app/widgets/CardTableView.h"
#include "app/widgets/WebPane.h"
#include "core/data/CardViews.h"

namespace vandri::app {
namespace {

// The fixed width of the right column; the left area takes all the rest.
constexpr int kRightColumnWidth = 320;
// The player tabs' fixed height; the web pane below them takes what is left of the column.
constexpr int kPlayerTabsHeight = 257;

// A tab added hidden keeps its index and can be shown later with setTabVisible.
QWidget* AddPage(QTabWidget* tabs, QWidget* page, const char* objectName, const QString& caption,
                 bool shown) {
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

// The list under its label, with a bar beside the label telling how much of the set is held.
QWidget* ProgressTab(const char* label, QTableView* view, QProgressBar* bar) {
  auto* tab = new QWidget;
  // With minimum and maximum both 0, Qt draws a busy bar. "%v/%m" later reads as held over total,
  // for example "12/40", once a real maximum is set; the bar stays disabled until then.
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

// Which row colour of the boxes, the stoves and the market stands for which set.
QLabel* ColourLegend() {
  // Four non-breaking spaces with the colour as background; name() gives the colour as "#rrggbb".
  const auto swatch = [](std::uint32_t rgb) {
    return QString("<span style=\"background-color:%1\">&nbsp;&nbsp;&nbsp;&nbsp;</span>")
        .arg(QColor(QRgb(rgb)).name());
  };
  auto* legend = new QLabel(swatch(kSkyBlueRgb) + " 天蓝：第一套卡&nbsp;&nbsp;&nbsp;" +
                            swatch(kYellowRgb) + " 黄色：第二套卡&nbsp;&nbsp;&nbsp;" +
                            "（换卡箱、保险箱、炼卡炉和商店里的行底色）");
  legend->setObjectName("ColourLegend");
  // Forced so that the spans and entities render, rather than leaving the choice to Qt's guess.
  legend->setTextFormat(Qt::RichText);
  return legend;
}

// A list with its captions and no rows.
QTableView* EmptyView(const char* objectName, const QStringList& captions) {
  QTableView* view = View(objectName);
  // Parented to the view, so the model goes with it; no rows and one column per caption.
  auto* model = new QStandardItemModel(0, static_cast<int>(captions.size()), view);
  model->setHorizontalHeaderLabels(captions);
  view->setModel(model);
  return view;
}

// A friend's boxes and stoves, laid out like the player's own, with the friend list and "选"
// and "换". The game offers nothing behind them yet, so nothing fills them and the buttons do
// nothing.
QWidget* FriendBoxesPage() {
  auto* page = new QWidget;
  auto* friends = new QComboBox;
  friends->setObjectName("FriendBoxesFriend");
  auto* choose = new QPushButton("选");
  choose->setObjectName("FriendBoxesChoose");
  choose->setToolTip("查看所选好友的保险箱和换卡箱（以后完善）");
  auto* swap = new QPushButton("换");
  swap->setObjectName("FriendBoxesSwap");
  swap->setToolTip("与所选好友换卡（以后完善）");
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
  return page;
}

// A tab's page that makes its content when it is first shown, then tells.
class LaterPage : public QWidget {
 public:
  LaterPage(std::function<QWidget*()> build, std::function<void()> built)
      : build_(std::move(build)), built_(std::move(built)) {}

 protected:
  void showEvent(QShowEvent* event) override {
    // The builder is moved out and cleared before it runs, so a later show of the tab builds
    // nothing. The explicit nullptr is needed because a moved-from std::function is not promised
    // to be empty.
    if (build_) {
      const auto build = std::move(build_);
      build_ = nullptr;
      auto* layout = new QVBoxLayout(this);
      layout->setContentsMargins(0, 0, 0, 0);
      QWidget* content = build();
      layout->addWidget(content);
      content->show();  // shown now, not at the next turn of the event loop
      // Told only after the content is in the layout, so a receiver of ListsBuilt finds the new
      // views in lists_.
      built_();
    }
    // The base handler runs on every show, the first one included.
    QWidget::showEvent(event);
  }

 private:
  std::function<QWidget*()> build_;
  std::function<void()> built_;
};

}  // namespace

CardPage::CardPage(QWidget* parent) : QWidget(parent) {
  setObjectName("CardPage");
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(LeftArea(), 1);
  layout->addWidget(RightColumn());
}

QWidget* CardPage::LeftArea() {
  auto* area = new QWidget;
  auto* tabs = new QTabWidget;
  tabs->setObjectName("ActivityTabs");
  // Not lazy: the stove list and stove_ exist from construction on, unlike the market and progress
  // lists.
  AddPage(tabs, StovePage(), "TabStove", "炼卡炉", true);
  AddPage(tabs, Later([this] { return MarketPage(); }), "TabMarket", "商品卡片", true);
  AddPage(tabs, Later([this] { return ProgressPage(); }), "TabProgress", "炼卡进度", true);
  // The log keeps every line from the sign-in on, shown or not.
  AddPage(tabs, LogPage(), "TabLog", "统计&&日志", true);
  // This page fills no field of lists_, yet its first show still emits ListsBuilt like every lazy
  // page.
  AddPage(tabs, Later(FriendBoxesPage), "TabFriendBoxes", "好友保险箱&&换卡箱", false);
  auto* layout = new QVBoxLayout(area);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Boxes(), 1);
  layout->addWidget(tabs, 1);
  return area;
}

QWidget* CardPage::Boxes() {
  auto* row = new QWidget;
  lists_.changebox = View("changebox");
  lists_.storebox = View("storebox");
  auto* store = new QPushButton("存");
  store->setObjectName("StoreButton");
  auto* take = new QPushButton("取");
  take->setObjectName("TakeButton");
  store->setToolTip("把换卡箱里打勾的卡放进保险箱");
  take->setToolTip("把保险箱里打勾的卡取到换卡箱");
  // Both narrow buttons share one fixed width.
  for (QPushButton* small : {store, take}) small->setFixedWidth(28);
  // Clicks are forwarded as the page's own signals, signal to signal.
  connect(store, &QPushButton::clicked, this, &CardPage::StoreClicked);
  connect(take, &QPushButton::clicked, this, &CardPage::TakeClicked);
  auto* middle = new QVBoxLayout;
  middle->addStretch();
  middle->addWidget(store);
  middle->addWidget(take);
  middle->addStretch();
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(ViewGroup("GroupChangebox", "我的换卡箱", lists_.changebox), 1);
  layout->addLayout(middle);
  layout->addWidget(ViewGroup("GroupStorebox", "我的保险箱", lists_.storebox), 1);
  return row;
}

// The stoves over the group "炼卡炉状态" and the sprite.
QWidget* CardPage::StovePage() {
  auto* page = new QWidget;
  lists_.stovebox = View("stovebox");
  ShowEveryRow(lists_.stovebox);
  stove_ = new StoveGroup;
  auto* sprite = new QGroupBox("我的精灵");
  sprite->setObjectName("GroupSprite");
  auto* spriteLayout = new QVBoxLayout(sprite);
  spriteLayout->setContentsMargins(2, 2, 2, 4);
  spriteLayout->addWidget(new QLabel("以后完善"), 0, Qt::AlignCenter);
  auto* lower = new QHBoxLayout;
  lower->setSpacing(4);
  lower->addWidget(stove_, 1);
  lower->addWidget(sprite);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  layout->addWidget(lists_.stovebox, 1);
  layout->addLayout(lower);
  return page;
}

QWidget* CardPage::MarketPage() {
  auto* page = new QWidget;
  lists_.ShopCard1 = View("ShopCard1");
  lists_.ShopCard2 = View("ShopCard2");
  auto* layout = new QHBoxLayout(page);
  layout->setContentsMargins(2, 2, 2, 2);
  // One list for the first five minutes of the market and one for the last five.
  layout->addWidget(ViewGroup("GroupShop1", "前5分钟", lists_.ShopCard1));
  layout->addWidget(ViewGroup("GroupShop2", "后5分钟", lists_.ShopCard2));
  return page;
}

QWidget* CardPage::ProgressPage() {
  auto* page = new QWidget;
  lists_.Card_1 = View("Card_1");
  lists_.Card_2 = View("Card_2");
  lists_.Progress_1 = new QProgressBar;
  lists_.Progress_1->setObjectName("Progress_1");
  lists_.Progress_2 = new QProgressBar;
  lists_.Progress_2->setObjectName("Progress_2");
  auto* tabs = new QTabWidget;
  tabs->setObjectName("PageProgress");
  tabs->addTab(ProgressTab("第一套卡：", lists_.Card_1, lists_.Progress_1), "第一套卡");
  tabs->addTab(ProgressTab("第二套卡：", lists_.Card_2, lists_.Progress_2), "第二套卡");
  // The plan tab is built inside the progress page, so plan and planSummary appear together with
  // Card_1 and Card_2, at the progress tab's first show.
  tabs->addTab(PlanPage(), "下一步");
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  layout->addWidget(tabs, 1);
  layout->addWidget(ColourLegend());
  return page;
}

QWidget* CardPage::PlanPage() {
  auto* page = new QWidget;
  page->setObjectName("TabPlan");
  lists_.plan = View("PlanView");
  lists_.planSummary = new QLabel;
  lists_.planSummary->setObjectName("PlanSummary");
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  layout->addWidget(lists_.planSummary);
  layout->addWidget(lists_.plan, 1);
  return page;
}

QWidget* CardPage::LogPage() {
  auto* page = new QWidget;
  log_ = new QPlainTextEdit;
  log_->setObjectName("LogView");
  log_->setReadOnly(true);
  log_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // A right click emits customContextMenuRequested instead of showing Qt's standard menu.
  log_->setContextMenuPolicy(Qt::CustomContextMenu);
  // The log takes the tooltip's background and text colours.
  QPalette tip = log_->palette();
  tip.setColor(QPalette::Base, tip.color(QPalette::ToolTipBase));
  tip.setColor(QPalette::Text, tip.color(QPalette::ToolTipText));
  log_->setPalette(tip);
  statistics_ = new StatisticsPanel;
  // The statistics above the log; the player moves the line between them.
  auto* splitter = new QSplitter(Qt::Vertical);
  splitter->setObjectName("LogSplitter");
  // Neither part can be dragged down to nothing.
  splitter->setChildrenCollapsible(false);
  splitter->addWidget(statistics_);
  splitter->addWidget(log_);
  // Of any extra height, the statistics take two parts and the log one.
  splitter->setStretchFactor(0, 2);
  splitter->setStretchFactor(1, 1);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(splitter);
  return page;
}

QWidget* CardPage::RightColumn() {
  auto* column = new QWidget;
  column->setFixedWidth(kRightColumnWidth);
  auto* tabs = new QTabWidget;
  tabs->setObjectName("PlayerTabs");
  tabs->setFixedHeight(kPlayerTabsHeight);

  player_ = new PlayerLabels;
  tabs->addTab(player_, "个人信息");
  // Seven hidden tabs, each with its page name, caption, view name and the field of lists_ that
  // its view goes into, through a pointer to member.
  const struct {
    const char* page;
    const char* caption;
    const char* view;
    QTableView* CardLists::*field;
  } hidden[] = {
      {"TabCardList", "卡片", "card", &CardLists::card},
      {"TabThemeList", "风格", "theme", &CardLists::theme},
      {"TabCombList", "炼卡", "Comb", &CardLists::Comb},
      {"TabPropsList", "魔符", "props", &CardLists::props},
      {"TabFriendList", "好友列表", "User", &CardLists::User},
      {"TabGiftList", "礼物", "gift", &CardLists::gift},
      {"TabThemeGift", "风格礼物", "theme_gift", &CardLists::theme_gift},
  };
  for (const auto& [name, caption, view, field] : hidden) {
    // The names and the member pointer are captured by value, since the lambda runs only at the
    // tab's first show, long after this loop.
    const auto page = [this, view, field] {
      auto* page = new QWidget;
      lists_.*field = View(view);
      auto* layout = new QVBoxLayout(page);
      layout->setContentsMargins(2, 2, 2, 2);
      layout->addWidget(lists_.*field);
      return page;
    };
    AddPage(tabs, Later(page), name, caption, false);
  }

  advert_ = new WebPane;
  advert_->setObjectName("AdvertPane");
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(tabs);
  layout->addWidget(advert_, 1);
  return column;
}

QWidget* CardPage::Later(std::function<QWidget*()> build) {
  // Each lazy page holds this page, so a page built on show emits ListsBuilt once, right after its
  // content is made.
  return new LaterPage(std::move(build), [this] { emit ListsBuilt(); });
}

}  // namespace vandri::app
