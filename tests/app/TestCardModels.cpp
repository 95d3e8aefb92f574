/*
 * Tests the card table models on their own, without a window or an engine: BoxModel, StoveModel,
 * and the CardTableModel kinds for stoves, market and progress. Tables are built in memory by Box
 * and ManySlots against one shared catalogue, then handed to a model's Show with the two chosen
 * themes. QSignalSpy counts the models' signals to tell a reset, an in-place dataChanged and no
 * change apart. ShownBox puts a BoxModel into a visible QTableView, so selection, scrolling and
 * tick-box clicks can be checked, and it records every command the model posts. StoveModel reads
 * time from a VirtualClock, so the countdown is moved by hand.
 */
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "app/views/BoxModel.h"
#include "app/views/CardColumns.h"
#include "app/views/StoveModel.h"
#include "app/widgets/CardTableView.h"
#include "core/session/Clock.h"

namespace vandri::app::test {
namespace {

// One box entry before it becomes a TBoxSlot; in these tests a card id of 0 stands for an empty
// slot.
struct Slot {
  int cardId;
  int themeId;
};

// The catalogue the snapshots carry: cards 100 to 199 named "卡0" to "卡99" and card 999
// "新卡", all of theme 7 "风格".
std::shared_ptr<const CatalogueTables> Catalogue() {
  // Built on the first call only. Every later call returns the same pointer, so two ShowCatalogue
  // calls with it hand over the very same tables.
  static const auto catalogue = [] {
    auto tables = std::make_shared<CatalogueTables>();
    tables->theme.Add(TThemeInfo{7, "风格"});
    // Card ids 100 to 199 carry names 卡0 to 卡99, so every ManySlots row has a name and a theme.
    for (int i = 0; i < 100; ++i) tables->card.Add(TCardInfo{100 + i, "卡" + std::to_string(i), 7});
    tables->card.Add(TCardInfo{999, "新卡", 7});
    return std::shared_ptr<const CatalogueTables>(std::move(tables));
  }();
  return catalogue;
}

std::shared_ptr<Table<TBoxSlot>> Box(const std::vector<Slot>& entries) {
  auto table = std::make_shared<Table<TBoxSlot>>();
  int i = 0;
  for (const auto& [cardId, themeId] : entries) {
    TBoxSlot slot;
    // Slots are numbered by position from 0, whatever the card. For example, {{100, 7}, {0, 0},
    // {555, 7}} gives slots 0, 1 and 2.
    slot.Slot = i++;
    slot.CardId = cardId;
    slot.ThemeId = themeId;
    table->Append(slot);
  }
  return table;
}

std::vector<Slot> ManySlots(int count) {
  std::vector<Slot> entries;
  // Row i holds card 100 + i, so 40 rows hold cards 100 to 139, all inside the catalogue.
  for (int i = 0; i < count; ++i) entries.push_back({100 + i, 7});
  return entries;
}

// A box model shown in a list, with what it asked of the engine.
struct ShownBox {
  // The model gets box number 1 and its caption. Its poster appends to `posted`, which is declared
  // first and so exists before the model is built. The view is declared last and is therefore
  // destroyed first, before the model it shows.
  ShownBox() : model(1, "保险箱", [this](EngineCommand c) { posted.push_back(c); }) {
    ShowCardModel(&view, &model, model.Columns());
    model.ShowCatalogue(Catalogue());
    view.resize(300, 120);
    view.show();
  }
  std::vector<EngineCommand> posted;
  BoxModel model;
  QTableView view;
};

QString Text(const QAbstractItemModel& model, int row, int column) {
  return model.data(model.index(row, column), Qt::DisplayRole).toString();
}

TEST(CardModels, ATableWhoseGenerationDidNotMoveChangesNothing) {
  ShownBox box;
  const auto table = Box(ManySlots(3));
  // The first Show sets the baseline. The spies are attached only after it, so its own signals are
  // not counted.
  box.model.Show(table, 7, 0);
  QSignalSpy changed(&box.model, &QAbstractItemModel::dataChanged);
  QSignalSpy reset(&box.model, &QAbstractItemModel::modelReset);
  // The same table object again.
  box.model.Show(table, 7, 0);
  // The next snapshot's copy of an unchanged table carries the same generation.
  box.model.Show(std::make_shared<Table<TBoxSlot>>(*table), 7, 0);
  EXPECT_EQ(changed.count(), 0);
  EXPECT_EQ(reset.count(), 0);
}

TEST(CardModels, AChangedTableOfTheSameSizeIsRedrawnInPlaceKeepingSelectionAndScroll) {
  ShownBox box;
  // Forty rows in a view 120 pixels tall cannot all fit, so row 30 can be shown only by scrolling,
  // as the assertion below confirms.
  const auto first = Box(ManySlots(40));
  box.model.Show(first, 0, 0);
  box.view.selectRow(30);
  box.view.scrollTo(box.model.index(30, 0));
  const int scrolled = box.view.verticalScrollBar()->value();
  ASSERT_GT(scrolled, 0);

  auto next = std::make_shared<Table<TBoxSlot>>(*first);
  // Same size, one cell different: card 999 is 新卡 in the catalogue.
  next->At(30).record.CardId = 999;
  QSignalSpy changed(&box.model, &QAbstractItemModel::dataChanged);
  QSignalSpy reset(&box.model, &QAbstractItemModel::modelReset);
  box.model.Show(next, 0, 0);
  // One dataChanged and no reset is what lets the view keep its selected row and its scroll
  // position.
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(reset.count(), 0);
  EXPECT_EQ(Text(box.model, 30, 1), "新卡");
  const QModelIndexList selected = box.view.selectionModel()->selectedRows();
  ASSERT_EQ(selected.size(), 1);
  EXPECT_EQ(selected.front().row(), 30);
  EXPECT_EQ(box.view.verticalScrollBar()->value(), scrolled);
}

// The rows carry card ids only: the names are the shown catalogue's, and another catalogue
// redraws them.
TEST(CardModels, BoxNamesComeFromTheShownCatalogue) {
  // With no poster, this model is never ticked.
  BoxModel box(0, "换卡箱", nullptr);
  // Card 555 is absent from the catalogue, and card 0 makes row 1 an empty slot.
  box.Show(Box({{100, 7}, {0, 0}, {555, 7}}), 0, 0);
  // Before any catalogue is shown, names stay blank even for a known card.
  EXPECT_EQ(Text(box, 0, 1), "");
  QSignalSpy changed(&box, &QAbstractItemModel::dataChanged);
  box.ShowCatalogue(Catalogue());
  box.ShowCatalogue(Catalogue());
  // The second call with the same catalogue emits nothing.
  EXPECT_EQ(changed.count(), 1);
  const QStringList shown = {Text(box, 0, 0), Text(box, 0, 1), Text(box, 0, 2), Text(box, 1, 1),
                             Text(box, 2, 1)};
  EXPECT_EQ(shown, QStringList({"0", "卡0", "风格", "", ""}));  // card 555 is not in it
}

TEST(CardModels, ATableOfAnotherSizeResetsTheModel) {
  ShownBox box;
  auto table = Box(ManySlots(3));
  box.model.Show(table, 0, 0);
  auto longer = std::make_shared<Table<TBoxSlot>>(*table);
  // TBoxSlot{3} gives the new row slot number 3, making four rows.
  longer->Append(TBoxSlot{3});
  QSignalSpy reset(&box.model, &QAbstractItemModel::modelReset);
  box.model.Show(longer, 0, 0);
  // A changed row count cannot be signalled in place, so the model resets instead.
  EXPECT_EQ(reset.count(), 1);
  EXPECT_EQ(box.model.rowCount(), 4);
}

TEST(CardModels, RowsOfTheChosenSetsAreColouredSkyBlueThenYellow) {
  // Sky blue marks the first chosen theme and yellow the second.
  const QColor sky(0xA6, 0xCA, 0xF0);
  const QColor yellow(0xFF, 0xFF, 0x00);
  // Each case is a row's theme and the two chosen themes. The themeId 0 cases show that theme 0
  // never colours, even when a chosen theme is also 0.
  const struct {
    int themeId, theme0, theme1;
    QColor expected;  // invalid: the default background
  } cases[] = {
      {7, 7, 9, sky},      {9, 7, 9, yellow},   {8, 7, 9, QColor()},
      {7, 7, 7, sky},       // both sets the same theme: the first wins
      {0, 0, 0, QColor()},  // an empty slot while no set is chosen
      {0, 0, 9, QColor()}, {0, 7, 0, QColor()}, {0, 7, 9, QColor()},
  };
  for (const auto& [themeId, theme0, theme1, expected] : cases) {
    SCOPED_TRACE(testing::Message() << themeId << " " << theme0 << " " << theme1);
    BoxModel box(0, "换卡箱", nullptr);
    // A box row with theme 0 holds card 0, the empty slot. Stove and market rows always hold card
    // 100 with the case's theme.
    box.Show(Box({{themeId == 0 ? 0 : 100, themeId}}), theme0, theme1);
    CardTableModel<TStoveSlot> stove(StoveColumns(), true, nullptr);
    auto stoves = std::make_shared<Table<TStoveSlot>>();
    TStoveSlot stoveSlot;
    stoveSlot.CardId = 100;
    stoveSlot.ThemeId = themeId;
    stoves->Append(stoveSlot);
    stove.Show(stoves, theme0, theme1);
    MarketModel market(MarketColumns(), true, nullptr);
    auto offers = std::make_shared<Table<TMarketCard>>();
    TMarketCard offer;
    offer.CardId = 100;
    offer.ThemeId = themeId;
    offers->Append(offer);
    market.Show(offers, theme0, theme1);
    // All three model kinds must colour alike; the colour is read from column 2 of the single row.
    for (const QAbstractItemModel* model :
         std::initializer_list<const QAbstractItemModel*>{&box, &stove, &market}) {
      const QVariant background = model->data(model->index(0, 2), Qt::BackgroundRole);
      EXPECT_EQ(background.value<QColor>(), expected);
      // Validity is checked apart from the colour. An invalid expected colour must mean no
      // background role at all, not merely a value that converts to an invalid QColor.
      EXPECT_EQ(background.isValid(), expected.isValid());
    }
  }
  // With no chosen set, the progress row has no background, and its id and name columns read
  // straight from the record.
  CardTableModel<TCardProgress> progress(ProgressColumns(), false, nullptr);
  auto rows = std::make_shared<Table<TCardProgress>>();
  TCardProgress card;
  card.Id = 5;
  card.Name = "卡";
  rows->Add(card);
  progress.Show(rows, 0, 0);
  EXPECT_FALSE(progress.data(progress.index(0, 0), Qt::BackgroundRole).isValid());
  EXPECT_EQ(progress.data(progress.index(0, 0), Qt::DisplayRole).toString(), "5");
  EXPECT_EQ(progress.data(progress.index(0, 1), Qt::DisplayRole).toString(), "卡");
}

TEST(CardModels, AnotherChosenSetRecoloursAnUnchangedTable) {
  BoxModel box(0, "换卡箱", nullptr);
  const auto table = Box({{100, 7}});
  // With theme 9 chosen first, the theme-7 row has no colour. Choosing theme 7 for the same table
  // must redraw it although the table did not change.
  box.Show(table, 9, 0);
  QSignalSpy changed(&box, &QAbstractItemModel::dataChanged);
  box.Show(table, 7, 0);
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(box.data(box.index(0, 0), Qt::BackgroundRole).value<QColor>(), QColor(0xA6CAF0));
}

TEST(CardModels, ColumnsCarryTheirCaptionsWidthsAndAlignment) {
  // The clock starts at 1'700'000'000'000 milliseconds, which is 1'700'000'000 seconds.
  VirtualClock clock(1'700'000'000'000);
  StoveModel stove(&clock);
  ShownBox box;
  QTableView view;
  // ShowCardModel applies the columns' widths to the view, which the loop reads back with
  // columnWidth.
  ShowCardModel(&view, &stove, stove.Columns());
  // The time left stands beside the finish time.
  const QString captions[] = {"", "卡片", "卡片类型", "炼卡结束时间", "剩余时间", "位置"};
  const int widths[] = {40, 80, 100, 130, 60, 100};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(stove.headerData(i, Qt::Horizontal, Qt::DisplayRole).toString(), captions[i]);
    EXPECT_EQ(view.columnWidth(i), widths[i]);
  }
  auto stoves = std::make_shared<Table<TStoveSlot>>();
  TStoveSlot refining;
  refining.CardId = 100;
  refining.NamedCard = 100;
  // BTime is in Unix seconds. Column 3 shows it converted to Beijing time (UTC+8) in the stamp
  // format expected below.
  refining.BTime = 1'700'000'000;
  refining.OpUin = "20001";
  stoves->Append(refining);
  stove.ShowCatalogue(Catalogue());
  stove.Show(stoves, 0, 0);
  const auto alignment = [&](int column) {
    return stove.data(stove.index(0, column), Qt::TextAlignmentRole).value<Qt::Alignment>();
  };
  EXPECT_EQ(alignment(3), Qt::AlignCenter);
  EXPECT_EQ(alignment(4), Qt::AlignCenter);
  EXPECT_TRUE(alignment(5) & Qt::AlignRight);
  EXPECT_TRUE(alignment(1) & Qt::AlignLeft);
  EXPECT_EQ(Text(stove, 0, 0), "0");
  EXPECT_EQ(Text(stove, 0, 1), "卡0");
  EXPECT_EQ(Text(stove, 0, 2), "风格");
  EXPECT_EQ(Text(stove, 0, 3), "2023/11/15 06:13:20");
  EXPECT_EQ(Text(stove, 0, 5), "20001");
  // A BoxModel's first column header is the caption it was built with.
  EXPECT_EQ(box.model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "保险箱");

  EXPECT_TRUE(box.view.showGrid());
  EXPECT_EQ(box.view.selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_EQ(box.view.editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_FALSE(box.view.isSortingEnabled());
  // A row is needed before flags can be asked of a cell.
  box.model.Show(Box({{100, 7}}), 0, 0);
  EXPECT_FALSE(box.model.flags(box.model.index(0, 1)) & Qt::ItemIsEditable);
}

Qt::CheckState Tick(const BoxModel& model, int row) {
  // Reads column 0's check role, which the tick box draws, and casts the integer back to a
  // Qt::CheckState.
  return static_cast<Qt::CheckState>(model.data(model.index(row, 0), Qt::CheckStateRole).toInt());
}

// The countdown runs on the server's time as the engine aligned the clock, each second, and
// redraws only its own column.
TEST(CardModels, TheStovesCountDownOnTheServersTimeWithoutAnythingNew) {
  VirtualClock clock(1'700'000'000'000);
  // The server runs 600 seconds ahead of the local 1'700'000'000 seconds, so server now is
  // 1'700'000'600.
  ASSERT_TRUE(clock.SetServerTime(1'700'000'600));  // the server is ten minutes ahead
  StoveModel stove(&clock);
  auto stoves = std::make_shared<Table<TStoveSlot>>();
  const auto add = [&](std::int32_t cardId, std::int32_t begin, std::int32_t lock) {
    TStoveSlot slot;
    slot.CardId = cardId;
    slot.BTime = begin;
    slot.LockTime = lock;
    slot.Slot = static_cast<std::int32_t>(stoves->Size());
    stoves->Append(slot);
  };
  // Ends at 1'700'000'000 + 4'323 = 1'700'004'323. Subtracting server now, 1'700'000'600, leaves
  // 3'723 s, which is 1:02:03.
  add(100, 1'700'000'000, 600 + 3723);  // 1:02:03 left
  // Ends exactly at server now, so no time is left.
  add(101, 1'700'000'000, 600);         // done just now
  add(0, 0, 0);                         // empty
  stove.Show(stoves, 0, 0);
  const auto left = [&](int row) { return Text(stove, row, kStoveTimeLeftColumn); };
  EXPECT_EQ(left(0), "1:02:03");
  EXPECT_EQ(left(1), "已炼成");
  EXPECT_EQ(left(2), "");

  QSignalSpy changed(&stove, &QAbstractItemModel::dataChanged);
  clock.Advance(std::chrono::seconds(62));
  stove.Tick();
  // One signal covers the whole column: rows 0 down to the last row, 2, in kStoveTimeLeftColumn
  // only.
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed[0][0].value<QModelIndex>().column(), kStoveTimeLeftColumn);
  EXPECT_EQ(changed[0][1].value<QModelIndex>().column(), kStoveTimeLeftColumn);
  EXPECT_EQ(changed[0][1].value<QModelIndex>().row(), 2);
  // 3'723 − 62 = 3'661 s, which is 1:01:01.
  EXPECT_EQ(left(0), "1:01:01");
  // The model's timer runs at one-second intervals. Tick is called by hand here, so the test does
  // not wait on it.
  EXPECT_EQ(stove.Timer()->interval(), 1000);
  EXPECT_TRUE(stove.Timer()->isActive());
}

TEST(CardModels, ATickIsSentToTheEngineAndShownUntilTheEnginesTableSpeaks) {
  ShownBox box;
  auto table = Box(ManySlots(3));
  box.model.Show(table, 0, 0);
  // setData returns true and posts a TickSlot carrying this model's box number, 1, and the row's
  // slot, 2.
  ASSERT_TRUE(box.model.setData(box.model.index(2, 0), Qt::Checked, Qt::CheckStateRole));
  ASSERT_EQ(box.posted.size(), 1u);
  const auto* tick = std::get_if<commands::TickSlot>(&box.posted.front());
  ASSERT_NE(tick, nullptr);
  EXPECT_EQ(tick->box, 1);
  EXPECT_EQ(tick->slot, 2);
  EXPECT_TRUE(tick->on);
  // The tick shows at once, before any table from the engine carries it.
  EXPECT_EQ(Tick(box.model, 2), Qt::Checked);

  // A snapshot taken before the engine ran the command keeps the tick shown...
  auto before = std::make_shared<Table<TBoxSlot>>(*table);
  before->At(0).record.CardId = 999;
  // This table changes row 0 but still leaves row 2 unticked, as the engine has not run the
  // command yet.
  box.model.Show(before, 0, 0);
  EXPECT_EQ(Tick(box.model, 2), Qt::Checked);
  // ...the engine's tick confirms it, and from then on the engine's value is shown.
  auto after = std::make_shared<Table<TBoxSlot>>(*before);
  after->At(2).checked = true;
  box.model.Show(after, 0, 0);
  EXPECT_EQ(Tick(box.model, 2), Qt::Checked);
  auto moved = std::make_shared<Table<TBoxSlot>>(*after);
  moved->At(2).checked = false;
  box.model.Show(moved, 0, 0);
  // Once the engine has confirmed, its value rules, so an unticked row 2 now clears the tick.
  EXPECT_EQ(Tick(box.model, 2), Qt::Unchecked);
}

TEST(CardModels, ClickingATickBoxInTheListSendsTheTick) {
  ShownBox box;
  box.model.Show(Box(ManySlots(3)), 0, 0);
  const QModelIndex slot = box.model.index(1, 0);
  // The check indicator's rectangle is asked of the view's style for the item's rect, so the click
  // lands on the tick box whatever style is in use.
  QStyleOptionViewItem option;
  option.initFrom(&box.view);
  option.rect = box.view.visualRect(slot);
  option.features |= QStyleOptionViewItem::HasCheckIndicator;
  const QRect check =
      box.view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &box.view);
  QTest::mouseClick(box.view.viewport(), Qt::LeftButton, {}, check.center());
  ASSERT_EQ(box.posted.size(), 1u);
  const auto& tick = std::get<commands::TickSlot>(box.posted.front());
  // Row 1 is slot 1, and a click on an unticked box posts on.
  EXPECT_EQ(tick.slot, 1);
  EXPECT_TRUE(tick.on);
}

}  // namespace
}  // namespace vandri::app::test
