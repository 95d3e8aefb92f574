#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <set>

#include "FakePower.h"
#include "SettingsSnapshot.h"
#include "WindowFixture.h"
#include "app/dialogs/VerificationPrompt.h"
#include "app/views/GameViews.h"
#include "core/settings/SettingsFiles.h"

namespace vandri::app::test {
namespace {

using ButtonHints = WindowFixture;

// A caption of one character says too little: every such button of the window and its dialogs
// tells what it does.
TEST_F(ButtonHints, EveryButtonOfOneCharacterHasAToolTip) {
  OpenLogin();
  SignIn("10001", "vandri01");
  window->ShowSnapshot(SettingsSnapshot(true));
  OpenPage("TabFriendBoxes");  // its buttons are made with it
  std::set<QString> seen;
  const auto look = [&] {
    for (QWidget* widget : QApplication::allWidgets()) {
      auto* button = qobject_cast<QAbstractButton*>(widget);
      if (button == nullptr) continue;
      const QString caption = QString(button->text()).remove('&');
      if (caption.size() != 1) continue;
      seen.insert(caption);
      EXPECT_FALSE(button->toolTip().isEmpty())
          << caption.toStdString() << " " << button->objectName().toStdString();
    }
  };
  look();
  for (const char* name : {"CardNumbers", "GeneralSettings"}) {
    Action((std::string(name) + "Action").c_str())->trigger();
    auto* dialog = window->findChild<QDialog*>(QString(name) + "Dialog");
    ASSERT_NE(dialog, nullptr) << name;
    look();
    dialog->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  FakePower power;
  VerificationPrompt::Surroundings surroundings;
  surroundings.power = &power;
  (new VerificationPrompt(window.get(), {1, "[魔卡]获取主人信息需要输入验证码。", {}}, TConfig{},
                          std::move(surroundings)))
      ->open();
  look();
  EXPECT_EQ(seen, (std::set<QString>{"C", "P", "隐", "存", "取", "刷", "选", "换"}));
}

class WholeCaptions : public WindowFixture {
 protected:
  WholeCaptions() { realEngine = true; }
};

// Whether `text` shows whole in the cell of `view` at `index`: on its lines, wrapped where the
// cell is too narrow for one.
bool WholeInCell(const QTableView* view, const QModelIndex& index) {
  const QString text = index.data().toString();
  if (text.isEmpty()) return true;
  const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
  const QRect cell = view->visualRect(index);
  const QRect needed = view->fontMetrics().boundingRect(
      QRect(0, 0, cell.width() - 2 * margin, 1 << 20), Qt::TextWordWrap, text);
  return needed.width() <= cell.width() - 2 * margin && needed.height() <= cell.height();
}

// What of `widget`'s own texts is cut; empty when all of them show whole.
QStringList CutTexts(QWidget* widget) {
  QStringList cut;
  const QFontMetrics metrics = widget->fontMetrics();
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    if (!label->text().isEmpty() && !label->wordWrap() &&
        label->sizeHint().width() > label->width()) {
      cut << label->text();
    }
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    if (metrics.horizontalAdvance(button->text()) + 2 > button->width()) cut << button->text();
  } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
    if (metrics.horizontalAdvance(group->title()) + 8 > group->width()) cut << group->title();
  } else if (auto* box = qobject_cast<QComboBox*>(widget)) {
    QStyleOptionComboBox option;
    option.initFrom(box);
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                     QStyle::SC_ComboBoxEditField, box);
    for (int i = 0; i < box->count(); ++i) {
      if (metrics.horizontalAdvance(box->itemText(i)) > field.width()) cut << box->itemText(i);
    }
  } else if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
    for (int i = 0; i < tabs->count(); ++i) {
      if (tabs->isTabVisible(i) &&
          metrics.horizontalAdvance(QString(tabs->tabText(i)).replace("&&", "&")) >
              tabs->tabRect(i).width() - 8) {
        cut << tabs->tabText(i);
      }
    }
  } else if (auto* header = qobject_cast<QHeaderView*>(widget)) {
    for (int i = 0; i < header->count(); ++i) {
      if (header->orientation() == Qt::Horizontal &&
          header->sectionSize(i) < header->sectionSizeHint(i)) {
        cut << header->model()->headerData(i, Qt::Horizontal).toString();
      }
    }
  } else if (auto* view = qobject_cast<QTableView*>(widget)) {
    for (int row = 0; row < view->model()->rowCount(); ++row) {
      for (int column = 0; column < view->model()->columnCount(); ++column) {
        const QModelIndex index = view->model()->index(row, column);
        if (!WholeInCell(view, index)) cut << index.data().toString();
      }
    }
  }
  return cut;
}

// The window at its only size, signed in to the practice server whose longest card name lies in
// both boxes and a stove and belongs to the first set: on the card page's visible tabs every
// caption, name and list shows whole, the lists fill their frames, and the stoves show their last
// row without a scroll.
TEST_F(WholeCaptions, AtTheWindowsSizeEveryCaptionAndNameShowsWhole) {
  const auto [longest, theme] = server->WithWorld([](sim::World& w) {
    const auto length = [](const sim::Card& card) {
      return QString::fromStdString(card.name).size();
    };
    const sim::Card* longest = &w.catalogue.cards.front();
    for (const sim::Card& card : w.catalogue.cards) {
      if (length(card) > length(*longest)) longest = &card;
    }
    sim::Account& account = *w.FindAccount("10001");
    account.changebox[6].cardId = longest->id;
    account.storebox[2].cardId = longest->id;
    account.stoves[1].cardId = longest->id;
    account.stoves[1].btime = 1'700'000'000 - 600;
    account.stoves[1].locktime = 3600;
    return std::pair{QString::fromStdString(longest->name), longest->themeId};
  });
  OpenLogin();
  TCardSet sets;
  sets.firstTheme = theme;
  SettingsFiles(data.path()).SaveCardSet("10001", sets);
  SettingsFiles(data.path()).SaveCardNum("10001", TCardNum{});
  SignIn("10001", "vandri01");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return !Cell(Part<QTableView>("changebox"), 6, 1).isEmpty() &&
               !Cell(Part<QTableView>("stovebox"), 1, 1).isEmpty() &&
               Only<GameViews>()->Card_1().rowCount() > 0 &&
               Part<QComboBox>("UserProps")->count() > 0;
      },
      kWaitMs));
  // The catalogue keeps what a name may take of it.
  EXPECT_TRUE(longest.startsWith(Cell(Part<QTableView>("changebox"), 6, 1)));
  EXPECT_GT(window->fontMetrics().horizontalAdvance(Cell(Part<QTableView>("changebox"), 6, 1)),
            Part<QTableView>("changebox")->viewport()->width() / 2);

  QTableView* stoves = Part<QTableView>("stovebox");
  // The page makes room for every stove once the rows have their heights: the list above its
  // group, not behind it.
  QWidget* group = Part<QWidget>("GroupStove");
  ASSERT_TRUE(QTest::qWaitFor([&] { return stoves->geometry().bottom() < group->geometry().top(); },
                              kWaitMs));
  const int rows = stoves->model()->rowCount();
  EXPECT_EQ(stoves->rowViewportPosition(0), 0);
  EXPECT_LE(stoves->rowViewportPosition(rows - 1) + stoves->rowHeight(rows - 1),
            stoves->viewport()->height());
  EXPECT_FALSE(stoves->verticalScrollBar()->isVisible());
  const char* pictures[] = {"whole-stoves", "whole-market", "whole-progress"};
  for (int tab = 0; tab < 3; ++tab) {
    Part<QTabWidget>("ActivityTabs")->setCurrentIndex(tab);
    QCoreApplication::processEvents();
    SaveScreenshot(*window, pictures[tab]);
    for (QWidget* widget : window->findChildren<QWidget*>()) {
      if (!widget->isVisible()) continue;
      SCOPED_TRACE(widget->objectName().toStdString());
      EXPECT_EQ(CutTexts(widget), QStringList());
      if (auto* view = qobject_cast<QTableView*>(widget); view && view->model()) {
        int width = 0;
        for (int c = 0; c < view->model()->columnCount(); ++c) width += view->columnWidth(c);
        EXPECT_EQ(width, view->viewport()->width());
      }
    }
  }
}

}  // namespace
}  // namespace vandri::app::test
