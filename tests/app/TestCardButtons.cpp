/*
 * Drives the main window's card buttons by mouse clicks and checks what each one asks for. The
 * first tests read the commands recorded in the last engine's `posted`. CardButtonsWithEngine
 * turns on `realEngine`, so the same clicks travel to the practice server. The tests edit that
 * server's world through `server->WithWorld` and count its request journal by path. Settings files
 * are written between OpenLogin and SignIn, an order every such test here keeps.
 */
#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <variant>

#include "WindowFixture.h"
#include "app/views/GameViews.h"
#include "core/settings/SettingsFiles.h"

namespace vandri::app::test {
namespace {

using CardButtons = WindowFixture;

TEST_F(CardButtons, TheBoxAndRefreshButtonsEachSendTheirCommandAndReturn) {
  OpenLogin();
  SignIn("10001", "vandri01");
  QTest::mouseClick(Part<QPushButton>("StoreButton"), Qt::LeftButton);
  QTest::mouseClick(Part<QPushButton>("TakeButton"), Qt::LeftButton);
  QTest::mouseClick(Part<QPushButton>("RefreshButton"), Qt::LeftButton);
  const auto& posted = engines.back()->posted;
  // The size is asserted first so the three indexed reads below stay in range. The entries of
  // `posted` follow the order of the clicks.
  ASSERT_EQ(posted.size(), 3u);
  EXPECT_TRUE(std::holds_alternative<commands::StoreTicked>(posted[0]));
  EXPECT_TRUE(std::holds_alternative<commands::TakeTicked>(posted[1]));
  EXPECT_TRUE(std::holds_alternative<commands::Refresh>(posted[2]));
}

TEST_F(CardButtons, SettingsAndNumbersOpenWhatTheirMenuOpens) {
  // There is no sign-in here. The spies count `triggered` on the menu's actions, not any engine
  // command, so the window alone is enough.
  MakeWindow();
  QSignalSpy cardSet(Action("CardSetAction"), &QAction::triggered);
  QSignalSpy cardNum(Action("CardNumbersAction"), &QAction::triggered);
  QTest::mouseClick(Part<QPushButton>("CardSetButton"), Qt::LeftButton);
  QTest::mouseClick(Part<QPushButton>("CardNumbersButton"), Qt::LeftButton);
  EXPECT_EQ(cardSet.count(), 1);
  EXPECT_EQ(cardNum.count(), 1);
}

TEST_F(CardButtons, TheButtonsOfALaterVersionSaySoAndDoNothingElse) {
  OpenLogin();
  SignIn("10001", "vandri01");
  // Each pair is a button and the caption it must carry. The exchange-box and safe-box coin
  // buttons share one caption, as do the two mana buttons.
  const std::pair<QPushButton*, QString> later[] = {
      {Part<QPushButton>("UsePropButton"), "使用"},
      {Part<QPushButton>("ExchangeBoxCoinButton"), "金币"},
      {Part<QPushButton>("SafeBoxCoinButton"), "金币"},
      {Part<QPushButton>("ExchangeBoxManaButton"), "魔力"},
      {Part<QPushButton>("SafeBoxManaButton"), "魔力"},
      {Part<QPushButton>("UpgradeStoveButton"), "升级炼炉"}};
  for (const auto& [button, caption] : later) {
    SCOPED_TRACE(button->objectName().toStdString());
    EXPECT_EQ(button->text(), caption);
    QTest::mouseClick(button, Qt::LeftButton);
    QMessageBox* box = Message("1.0.1版本中实现。");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), "友情提示");
    EXPECT_EQ(box->icon(), QMessageBox::Information);
    // The box is closed before the next click, so the next Message call finds the box that click
    // raised and not this one.
    Dismiss("1.0.1版本中实现。");
  }
  // The message is the only effect of all six buttons: none of them may reach the engine.
  EXPECT_TRUE(engines.back()->posted.empty());
}

class CardButtonsWithEngine : public WindowFixture {
 protected:
  // Set in the constructor so the flag is already in place when gtest calls the fixture's SetUp,
  // which runs after construction.
  CardButtonsWithEngine() { realEngine = true; }

  int Requests(const std::string& script) const {
    const std::vector<std::string> paths = JournalPaths();
    // Counts journal entries equal to the full path, e.g. "/cgi-bin/card_user_mainpage". Tests
    // take a count before an action and subtract it afterwards, so requests made during sign-in
    // drop out.
    return static_cast<int>(std::count(paths.begin(), paths.end(), "/cgi-bin/" + script));
  }
};

// Three ticked cards and one empty safe slot make one pair: exactly the first ticked card moves.
// The exchange box also holds a card the catalogue does not know, whose row stays blank.
TEST_F(CardButtonsWithEngine, StoreMovesAsManyTickedCardsAsThereAreEmptySafeSlots) {
  constexpr int kUnknownCard = 987654;
  // Fills every safe slot with a card of the first theme and empties only the second-to-last one
  // (with 10 slots, index 8). That leaves exactly one place for the ticked cards. Exchange slot 6
  // gets an id the catalogue lacks.
  const auto [change, emptySlot, theme] = server->WithWorld([](sim::World& w) {
    sim::Account& account = *w.FindAccount("10001");
    const sim::Card* filler = w.catalogue.ThemeCards(w.catalogue.themes.front().id).front();
    for (sim::BoxSlot& slot : account.storebox) slot.cardId = filler->id;
    const int empty = static_cast<int>(account.storebox.size()) - 2;
    account.storebox[empty].cardId = 0;
    account.changebox[6].cardId = kUnknownCard;
    std::vector<int> cards;
    for (const sim::BoxSlot& slot : account.changebox) cards.push_back(slot.cardId);
    return std::make_tuple(cards, empty, filler->themeId);
  });
  // The test ticks exchange slots 0 to 2, so each must hold a card for three ticked cards to
  // compete for one empty slot.
  ASSERT_GT(change[0], 0);
  ASSERT_GT(change[1], 0);
  ASSERT_GT(change[2], 0);
  OpenLogin();
  TCardSet sets;
  sets.firstTheme = theme;
  SettingsFiles(data.path()).SaveCardSet("10001", sets);
  SettingsFiles(data.path()).SaveCardNum("10001", TCardNum{});
  SignIn("10001", "vandri01");
  ASSERT_TRUE(QTest::qWaitFor(
      [&, &change = change] {
        return Part<QTableView>("changebox")->model()->rowCount() ==
               static_cast<int>(change.size());
      },
      kWaitMs));
  // Row 6 keeps its slot number in column 0, while name and theme stay blank for the unknown card.
  EXPECT_EQ(Cell(Part<QTableView>("changebox"), 6, 0), "6");
  EXPECT_EQ(Cell(Part<QTableView>("changebox"), 6, 1), "");
  EXPECT_EQ(Cell(Part<QTableView>("changebox"), 6, 2), "");
  EXPECT_FALSE(Cell(Part<QTableView>("changebox"), 0, 1).isEmpty());

  // The set's bar: every safe slot but one holds a card of the chosen set.
  OpenPage("TabProgress");
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return Part<QProgressBar>("Progress_1")->maximum() > 0; }, kWaitMs));
  int held = 0;
  for (int row = 0; row < Part<QTableView>("Card_1")->model()->rowCount(); ++row) {
    if (Cell(Part<QTableView>("Card_1"), row, 2).toInt() >= 1) ++held;
  }
  // The bar's range is the set's card count. Its value is the number of cards whose held count in
  // column 2 is at least 1.
  EXPECT_EQ(Part<QProgressBar>("Progress_1")->maximum(),
            Part<QTableView>("Card_1")->model()->rowCount());
  EXPECT_EQ(Part<QProgressBar>("Progress_1")->value(), held);
  EXPECT_GE(held, 1);

  // Ticks go straight through the model's setData rather than a click on the tick box.
  BoxModel& changebox = Only<GameViews>()->changebox();
  for (int row : {0, 1, 2})
    changebox.setData(changebox.index(row, 0), Qt::Checked, Qt::CheckStateRole);
  const int movesBefore = Requests("card_user_storage_exchange");
  // The name is read before the click. After the move, row 0 is empty and this name must appear in
  // the safe box's empty slot.
  const QString moving = Cell(Part<QTableView>("changebox"), 0, 1);
  QTest::mouseClick(Part<QPushButton>("StoreButton"), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor(
      [&, emptySlot = emptySlot] {
        return Cell(Part<QTableView>("storebox"), emptySlot, 1) == moving &&
               Cell(Part<QTableView>("changebox"), 0, 1).isEmpty();
      },
      kWaitMs));
  // One exchange request for one pair: the second and third ticked cards find no empty slot.
  EXPECT_EQ(Requests("card_user_storage_exchange") - movesBefore, 1);
  const auto [store, changed] = server->WithWorld([](sim::World& w) {
    const sim::Account& account = *w.FindAccount("10001");
    return std::make_pair(account.storebox, account.changebox);
  });
  // The server agrees with the window: the first card moved into the empty slot and the others
  // stayed put.
  EXPECT_EQ(store[emptySlot].cardId, change[0]);
  EXPECT_EQ(changed[0].cardId, 0);
  EXPECT_EQ(changed[1].cardId, change[1]);
  EXPECT_EQ(changed[2].cardId, change[2]);
}

TEST_F(CardButtonsWithEngine, RefreshReadsTheMainPageAgain) {
  OpenLogin();
  // An empty card set is saved before sign-in.
  SettingsFiles(data.path()).SaveCardSet("10001", TCardSet{});
  SignIn("10001", "vandri01");
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return !Part<QLabel>("UserNick")->text().isEmpty(); }, kWaitMs));
  const int before = Requests("card_user_mainpage");
  // Sign-in itself reads the main page at least once; the nick turning non-empty is taken as that
  // read having landed.
  ASSERT_GE(before, 1);
  QTest::mouseClick(Part<QPushButton>("RefreshButton"), Qt::LeftButton);
  // Waits for exactly one more read than before the click.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return Requests("card_user_mainpage") == before + 1; }, kWaitMs));
}

}  // namespace
}  // namespace vandri::app::test
