// What the card page tells a newcomer beyond its captions: what the progress columns count,
// whose stove a row is, which colour is which set, and the whole names of the props.
#include <QAbstractItemView>
#include <QDir>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolTip>

#include "WindowFixture.h"
#include "app/main/CardPage.h"
#include "app/main/StoveGroup.h"
#include "app/views/StoveModel.h"
#include "app/widgets/ChoiceBox.h"
#include "core/data/CardViews.h"

namespace vandri::app::test {
namespace {

using ViewHints = WindowFixture;

// The tool tip a player gets when the pointer rests at `at` of `widget`.
QString ToolTipAt(QWidget* widget, QPoint at) {
  // Hides any earlier tip first, so a tip left from a previous call is not read as this one's.
  QToolTip::hideText();
  QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
  QCoreApplication::sendEvent(widget, &help);
  // An empty string means no tip appeared at that point.
  return QToolTip::isVisible() ? QToolTip::text() : QString();
}

TEST_F(ViewHints, TheProgressHeadersSayWhatTheyCount) {
  StartUp();
  // An empty hint means the column must have no ToolTipRole data at all, rather than an empty tip.
  const std::pair<const char*, const char*> hints[] = {
      {"编号", ""},
      {"卡片名称", ""},
      {"存", "换卡箱和保险箱里的张数"},
      {"炼", "炼卡炉里正在炼的张数"},
      {"ID1", "炼制这张卡的第一张材料卡（0：这张卡不用炼制）"},
      {"ID2", "炼制这张卡的第二张材料卡（0：这张卡不用炼制）"},
      {"ID3", "炼制这张卡的第三张材料卡（0：这张卡不用炼制）"},
      {"理", "计划需要的张数：本套一张，加上炼制本套其他卡要用掉的张数"},
      {"实", "已算作拥有的张数：存的、炼的，加上已炼进拥有的卡里的张数"},
  };
  OpenPage("TabProgress");
  for (const char* list : {"Card_1", "Card_2"}) {
    SCOPED_TRACE(list);
    QTableView* view = Part<QTableView>(list);
    // Tool tips appear only on a shown window.
    view->window()->show();
    // Brings the list under test to the front, index 0 for Card_1 and 1 for Card_2, so its header
    // is the visible one.
    Part<QTabWidget>("PageProgress")->setCurrentIndex(QString(list) == "Card_1" ? 0 : 1);
    QHeaderView* header = view->horizontalHeader();
    for (int column = 0; column < static_cast<int>(std::size(hints)); ++column) {
      const auto& [caption, hint] = hints[column];
      SCOPED_TRACE(caption);
      EXPECT_EQ(view->model()->headerData(column, Qt::Horizontal).toString(), QString(caption));
      if (*hint == '\0') {
        EXPECT_FALSE(view->model()->headerData(column, Qt::Horizontal, Qt::ToolTipRole).isValid());
        continue;
      }
      // The middle of the section in viewport coordinates, where the header event is sent.
      const QPoint middle(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                          header->height() / 2);
      EXPECT_EQ(ToolTipAt(header->viewport(), middle), QString(hint));
    }
  }
}

TEST(ViewHintsOfStoves, EachStoveRowSaysWhoseStoveItIs) {
  StoveModel stoves(nullptr);
  auto table = std::make_shared<Table<TStoveSlot>>();
  for (std::int32_t slot = 0; slot < 8; ++slot) {
    TStoveSlot stove;
    stove.Slot = slot;
    // Slot 3 has card 0; its row must still say it is our own stove.
    stove.CardId = slot == 3 ? 0 : 100 + slot;  // an empty stove is still one of ours
    stove.OpUin = slot >= 5 ? "20001" : "";
    table->Append(stove);
  }
  stoves.Show(table, 0, 0);
  const QString own = "自己的炼卡炉";
  const QString guest = "好友放在我的炉中炼的卡（位置：好友的QQ号）";
  const QString away = "我放在好友炉中炼的卡（位置：好友的QQ号）";
  // Slots 0 to 4 carry no OpUin and expect the own-stove tip; slots 5 to 7 carry the same friend
  // number, with slot 5 expected as a guest and slots 6 and 7 as away.
  const QString expected[] = {own, own, own, own, own, guest, away, away};
  for (int row = 0; row < 8; ++row) {
    for (int column = 0; column < stoves.columnCount(); ++column) {
      // Every column of a row gives the same tip, not just the first.
      EXPECT_EQ(stoves.data(stoves.index(row, column), Qt::ToolTipRole).toString(), expected[row])
          << row << " " << column;
    }
  }
}

TEST_F(ViewHints, ALineUnderTheProgressTabsSaysWhichColourIsWhichSet) {
  StartUp();
  OpenPage("TabProgress");
  const auto* legend = Part<QLabel>("ColourLegend");
  ASSERT_NE(legend, nullptr);
  EXPECT_TRUE(legend->isVisible());
  const QWidget* tabs = Part<QTabWidget>("PageProgress");
  EXPECT_EQ(legend->parentWidget(), tabs->parentWidget());
  EXPECT_GE(legend->geometry().top(), tabs->geometry().bottom());
  const QString text = legend->text();
  // QColor::name gives lowercase "#rrggbb", the form the legend text is searched for.
  const QString skyBlue = QColor(QRgb(kSkyBlueRgb)).name();
  const QString yellow = QColor(QRgb(kYellowRgb)).name();
  EXPECT_EQ(skyBlue, "#a6caf0");
  ASSERT_TRUE(text.contains(skyBlue) && text.contains(yellow));
  // Each colour stands before the name of its set.
  EXPECT_LT(text.indexOf(skyBlue), text.indexOf("第一套卡"));
  EXPECT_LT(text.indexOf("第一套卡"), text.indexOf(yellow));
  EXPECT_LT(text.indexOf(yellow), text.indexOf("第二套卡"));
  // One whole line.
  EXPECT_LE(legend->sizeHint().width(), legend->width());
  // Less than two line spacings high means the legend did not wrap.
  EXPECT_LT(legend->height(), 2 * legend->fontMetrics().lineSpacing());
}

// The window's picture with the open list drawn where it stands on the screen.
void SaveWithPopup(QWidget& window, QWidget& popup, const QString& name) {
  // The open list is its own top-level window and is not in the window's grab, so it is painted
  // over it at the offset between their global positions.
  QPixmap picture = window.grab();
  QPainter painter(&picture);
  painter.drawPixmap(popup.mapToGlobal(QPoint()) - window.mapToGlobal(QPoint()), popup.grab());
  painter.end();
  QDir().mkpath(VANDRI_SCREENSHOT_DIR);
  ASSERT_TRUE(picture.save(QString(VANDRI_SCREENSHOT_DIR) + "/" + name + ".png"));
}

TEST_F(ViewHints, ThePropsListOpensAsWideAsItsLongestEntryAndTellsItsWholeText) {
  StartUp();
  DropDown props;
  props.Add("加速魔符[1.5]", "1");
  props.Add("双倍魔符[2]", "2");
  props.Add("幸运魔符[0.5]", "3");
  props.selected = 0;
  // Entry 0 is selected, so the tip below must be its text.
  Only<StoveGroup>()->ShowProps(props, "2023/11/22 06:13:20");
  auto* box = Part<ChoiceBox>("UserProps");
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->count(), 3);
  const int longest = box->fontMetrics().horizontalAdvance("加速魔符[1.5]");
  QStyleOptionComboBox option;
  option.initFrom(box);
  const QRect field =
      box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
  // The edit field, not the whole box with its arrow, must fit the longest entry.
  EXPECT_GE(field.width(), longest) << "the box shows its longest entry whole";
  EXPECT_EQ(box->toolTip(), "加速魔符[1.5]");
  for (int i = 0; i < box->count(); ++i) {
    EXPECT_EQ(box->itemData(i, Qt::ToolTipRole).toString(), box->itemText(i));
  }
  box->setCurrentIndex(1);
  EXPECT_EQ(box->toolTip(), "双倍魔符[2]");
  box->setCurrentIndex(0);

  box->showPopup();
  QWidget* popup = box->view()->window();
  // The popup opens asynchronously; waiting for it to show avoids measuring an unlaid-out view.
  ASSERT_TRUE(QTest::qWaitFor([&] { return popup->isVisible(); }, kWaitMs));
  // The open list must be wider than the closed box.
  EXPECT_GT(popup->width(), box->width());
  const QRect entry = box->view()->visualRect(box->model()->index(0, 0));
  EXPECT_GE(entry.width(), longest);
  SaveWithPopup(*window, *popup, "props-list-open");
  box->hidePopup();
}

}  // namespace
}  // namespace vandri::app::test
