#pragma once

#include "app/main/PlayerLabels.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableView;
class QWidget;

namespace vandri::app {

class WebPane;

// The controls of the main window's page layout that other parts address by name.
struct CardPages {
  QTabWidget* gameTabs = nullptr;
  QWidget* cardPage = nullptr;
  QTabWidget* playerTabs = nullptr;
  QTabWidget* activityTabs = nullptr;
  WebPane* advertPane = nullptr;
  QPlainTextEdit* logView = nullptr;
  QPushButton* startButton = nullptr;
  QPushButton* storeButton = nullptr;        // "存": ticked exchange-box cards into the safe box
  QPushButton* takeButton = nullptr;         // "取": ticked safe-box cards into the exchange box
  QPushButton* refreshButton = nullptr;      // "刷新"
  QPushButton* cardSetButton = nullptr;      // "设置"
  QPushButton* cardNumbersButton = nullptr;  // "数控"
  // Offered later: "使用", "金币" and "魔力" of both boxes, "升级炼炉".
  QPushButton* usePropButton = nullptr;
  QPushButton* exchangeBoxCoinButton = nullptr;
  QPushButton* safeBoxCoinButton = nullptr;
  QPushButton* exchangeBoxManaButton = nullptr;
  QPushButton* safeBoxManaButton = nullptr;
  QPushButton* upgradeStoveButton = nullptr;
  PlayerLabels player;
  QLabel* UserQQ = nullptr;  // the same label as player.UserQQ
  QComboBox* UserProps = nullptr;
  QLabel* propsexpire = nullptr;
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
};

// The stove page "炼卡炉": the stoves, the group "炼卡炉状态" with its buttons and the sprite.
void FillStovePage(QWidget* page, CardPages& pages);

// Builds the pages of `gameTabs` with their captions; hidden pages are present and hidden.
CardPages BuildCardPages(QWidget* parent);

}  // namespace vandri::app
