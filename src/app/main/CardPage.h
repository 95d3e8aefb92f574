#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QTableView;

namespace vandri::app {

class PlayerLabels;
class StatisticsPanel;
class StoveGroup;
class WebPane;

// The lists of the card page that the views fill from the engine's snapshots. A list on a page
// the player has not opened yet is null: see CardPage::ListsBuilt.
struct CardLists {
  QTableView* changebox = nullptr;
  QTableView* storebox = nullptr;
  QTableView* stovebox = nullptr;
  QTableView* ShopCard1 = nullptr;
  QTableView* ShopCard2 = nullptr;
  QTableView* Card_1 = nullptr;
  QTableView* Card_2 = nullptr;
  // The hidden catalogue pages.
  QTableView* card = nullptr;
  QTableView* theme = nullptr;
  QTableView* Comb = nullptr;
  QTableView* props = nullptr;
  QTableView* User = nullptr;
  QTableView* gift = nullptr;
  QTableView* theme_gift = nullptr;
  QProgressBar* Progress_1 = nullptr;  // how much of each chosen set is held
  QProgressBar* Progress_2 = nullptr;
  // The page "下一步" beside the two sets' lists: what the next cycle would do, under a line
  // that sums it up.
  QTableView* plan = nullptr;
  QLabel* planSummary = nullptr;
};

// The page "魔法卡片": the exchange box and the safe box with "存" and "取" between them, under
// them the pages of the stoves, the market, the progress, the log and a friend's boxes, and at
// the right the player's page (beside the hidden catalogue pages) over the maker's advert.
// The pages of the market, the progress, a friend's boxes and the catalogue are made when they
// are first shown, so that an account whose pages the player never opens costs little.
class CardPage : public QWidget {
  Q_OBJECT
 public:
  explicit CardPage(QWidget* parent = nullptr);

  const CardLists& Lists() const { return lists_; }
  PlayerLabels& Player() const { return *player_; }
  StoveGroup& Stove() const { return *stove_; }
  QPlainTextEdit& Log() const { return *log_; }
  StatisticsPanel& Statistics() const { return *statistics_; }
  WebPane& Advert() const { return *advert_; }

 signals:
  void StoreClicked();  // "存": ticked exchange-box cards into the safe box
  void TakeClicked();   // "取": ticked safe-box cards into the exchange box
  // A page was shown for the first time and its lists made: their views want their models.
  void ListsBuilt();

 private:
  QWidget* LeftArea();
  QWidget* Boxes();
  QWidget* StovePage();
  QWidget* MarketPage();
  QWidget* ProgressPage();
  QWidget* PlanPage();
  QWidget* LogPage();
  QWidget* RightColumn();
  // A page whose content `build` makes when it is first shown.
  QWidget* Later(std::function<QWidget*()> build);

  CardLists lists_;
  PlayerLabels* player_ = nullptr;
  StoveGroup* stove_ = nullptr;
  QPlainTextEdit* log_ = nullptr;
  StatisticsPanel* statistics_ = nullptr;
  WebPane* advert_ = nullptr;
};

}  // namespace vandri::app
