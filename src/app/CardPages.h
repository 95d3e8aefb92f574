#pragma once

#include "app/PlayerLabels.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QWidget;

namespace vandri::app {

class WebPane;

// The controls of the main window's page layout that other parts address by name.
struct CardPages {
  QTabWidget* SysPage = nullptr;
  QWidget* TabCard = nullptr;
  QTabWidget* CardPage = nullptr;
  QTabWidget* PageCard = nullptr;
  WebPane* CardWeb = nullptr;
  QPlainTextEdit* CardLog = nullptr;
  QPushButton* ButtonCardStart = nullptr;
  QPushButton* ButtonStore = nullptr;  // "存"
  QPushButton* ButtonTake = nullptr;   // "取"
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
};

// Builds the pages of `SysPage` with their captions; hidden pages are present and hidden.
CardPages BuildCardPages(QWidget* parent);

}  // namespace vandri::app
