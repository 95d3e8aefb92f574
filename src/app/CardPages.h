#pragma once

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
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
  QLabel* UserQQ = nullptr;
  QGroupBox* changebox = nullptr;
  QGroupBox* storebox = nullptr;
};

// Builds the pages of `SysPage` with their captions; hidden pages are present and hidden.
CardPages BuildCardPages(QWidget* parent);

}  // namespace vandri::app
