/*
 * Tests the main window as a whole: the player labels, the props list and the draw button, the
 * pages whose lists are made at first showing, the catalogue pages, and the box lists after a real
 * sign-in. Most tests build an EngineSnapshot by hand, pass it to window->ShowSnapshot, and read
 * widgets by object name through Part. Commands the window sends are read from the last engine's
 * `posted`. CardViewsWithEngine sets `realEngine` and edits account 10001 on the practice server
 * before signing in. It then checks the lists against the server's world and saves screenshots of
 * each page.
 */
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <variant>

#include "WindowFixture.h"
#include "app/main/CardEngine.h"
#include "app/main/NextCycleView.h"
#include "app/main/PlayerLabels.h"
#include "app/main/QtHost.h"
#include "app/views/GameViews.h"
#include "app/views/PlanModel.h"
#include "core/data/CardViews.h"
#include "core/engine/ProgressLists.h"
#include "core/session/BeijingTime.h"
#include "core/settings/SettingsFiles.h"

namespace vandri::app::test {
namespace {

using CardViewsWindow = WindowFixture;

TEST_F(CardViewsWindow, PlayerLabelsStartWithTheirCaptionsAndMoneyAndExperienceAtZero) {
  // A window without any snapshot: money and experience read 0 while the nick is blank.
  MakeWindow();
  EXPECT_EQ(Part<QLabel>("UserMoney")->text(), "0");
  EXPECT_EQ(Part<QLabel>("UserExp")->text(), "0");
  EXPECT_EQ(Part<QLabel>("UserNick")->text(), "");
  EXPECT_EQ(Part<QLabel>("UserQQ")->parentWidget(), Part<PlayerLabels>("TabUserInfo"));
  QStringList captions;
  // Captions are the labels without an object name, taken in child order from the first player
  // tab; the named labels hold values.
  for (const QLabel* label : Part<QTabWidget>("PlayerTabs")->widget(0)->findChildren<QLabel*>()) {
    if (label->objectName().isEmpty()) captions << label->text();
  }
  EXPECT_EQ(captions, QStringList({"用户昵称：", "用户帐号：", "用户财产：", "用户经验：",
                                   "用户魔力：", "用户等级：", "随机取卡：", "上次取卡：",
                                   "红钻会员：", "上次领奖：", "红钻年会："}));
  EXPECT_FALSE(Part<QPushButton>("DrawButton")->isEnabled());
}

TEST_F(CardViewsWindow, ASnapshotFillsTheLabelsThePropsListAndTheExpiry) {
  OpenLogin();
  SignIn("10001", "vandri01");
  // A snapshot built by hand and passed to the window directly, not published by an engine.
  auto snapshot = std::make_shared<EngineSnapshot>();
  snapshot->player.UserNick = "小魔仙";
  snapshot->player.UserMoney = "12345";
  snapshot->player.UserRandChance = 3;
  snapshot->player.propsexpire = UnixToBeijing(1700000000);
  snapshot->UserProps.Add("免费合成卡", "1");
  snapshot->UserProps.Add("加速卡", "2");
  // `selected` is an index into the props added above, so 1 picks 加速卡 with data "2".
  snapshot->UserProps.selected = 1;
  window->ShowSnapshot(snapshot);
  EXPECT_EQ(Part<QLabel>("UserNick")->text(), "小魔仙");
  EXPECT_EQ(Part<QLabel>("UserMoney")->text(), "12345");
  EXPECT_EQ(Part<QLabel>("UserRandChance")->text(), "3");
  EXPECT_EQ(Part<QLabel>("propsexpire")->text(), "2023/11/15 06:13:20");
  ASSERT_EQ(Part<QComboBox>("UserProps")->count(), 2);
  EXPECT_EQ(Part<QComboBox>("UserProps")->currentText(), "加速卡");
  EXPECT_EQ(Part<QComboBox>("UserProps")->currentData().toString(), "2");
  // A choice made in the list survives the snapshots that leave the props alone; the engine's
  // next selection (a main page read) is shown.
  Part<QComboBox>("UserProps")->setCurrentIndex(0);
  // A copy with the same props and selection leaves the player's choice of index 0 in place.
  window->ShowSnapshot(std::make_shared<EngineSnapshot>(*snapshot));
  EXPECT_EQ(Part<QComboBox>("UserProps")->currentIndex(), 0);
  auto selected = std::make_shared<EngineSnapshot>(*snapshot);
  // With -1, nothing is selected and the list shows no current item.
  selected->UserProps.selected = -1;
  window->ShowSnapshot(selected);
  EXPECT_EQ(Part<QComboBox>("UserProps")->currentIndex(), -1);
  // Back to selection 1, which differs from the -1 shown last, so 加速卡 is current again.
  window->ShowSnapshot(snapshot);
  EXPECT_EQ(Part<QComboBox>("UserProps")->currentText(), "加速卡");

  // "取" beside the chances asks for a card only while the label reads a number above 0.
  ASSERT_TRUE(Part<QPushButton>("DrawButton")->isEnabled());
  QTest::mouseClick(Part<QPushButton>("DrawButton"), Qt::LeftButton);
  ASSERT_EQ(engines.back()->posted.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<commands::Draw>(engines.back()->posted.front()));
  // Both 0 and an absent count disable the button. The label shows "0" for 0 and stays blank when
  // the count is absent.
  for (const std::optional<std::int32_t> chances :
       {std::optional<std::int32_t>(0), std::optional<std::int32_t>()}) {
    auto next = std::make_shared<EngineSnapshot>(*snapshot);
    next->player.UserRandChance = chances;
    window->ShowSnapshot(next);
    EXPECT_FALSE(Part<QPushButton>("DrawButton")->isEnabled()) << chances.value_or(-1);
    EXPECT_EQ(Part<QLabel>("UserRandChance")->text(), chances ? "0" : "");
  }
}

TEST_F(CardViewsWindow, ATickInTheWindowIsPostedToTheSignedInEngine) {
  OpenLogin();
  SignIn("10001", "vandri01");
  auto snapshot = std::make_shared<EngineSnapshot>();
  auto box = std::make_shared<Table<TBoxSlot>>();
  // Three empty slots give enough rows to tick row 1.
  for (int slot = 0; slot < 3; ++slot) box->Append(TBoxSlot{slot});
  snapshot->changebox = box;
  window->ShowSnapshot(snapshot);
  BoxModel& changebox = Only<GameViews>()->changebox();
  changebox.setData(changebox.index(1, 0), Qt::Checked, Qt::CheckStateRole);
  ASSERT_EQ(engines.back()->posted.size(), 1u);
  const auto& tick = std::get<commands::TickSlot>(engines.back()->posted.front());
  // The exchange box's ticks carry box number 0.
  EXPECT_EQ(tick.box, 0);
  EXPECT_EQ(tick.slot, 1);
  EXPECT_TRUE(tick.on);
}

// The pages the player has not opened have no lists yet; each made at its first showing shows
// at once what the snapshots brought before it: the rows, the set's bar and the plan.
TEST_F(CardViewsWindow, APageMakesItsListsWhenFirstShownAndShowsWhatCameBefore) {
  StartUp();
  auto catalogue = std::make_shared<CatalogueTables>();
  // Three cards of theme 12, all in the catalogue, of which only the first is offered in the
  // market.
  for (int id : {1201, 1202, 1203}) catalogue->card.Add(TCardInfo{id, "春风", 12, 0});
  auto market = std::make_shared<Table<TMarketCard>>();
  market->Append(TMarketCard{1201, "", 12, 0});
  auto progress = std::make_shared<Table<TCardProgress>>();
  for (int id : {1201, 1202, 1203}) {
    TCardProgress card;
    card.Id = id;
    // Only card 1202 is marked as stored, so the set's bar has one held card to show.
    card.Stored = id == 1202 ? 1 : 0;
    progress->Append(card);
  }
  auto snapshot = std::make_shared<EngineSnapshot>();
  snapshot->catalogue = catalogue;
  snapshot->catalogueGeneration = 1;
  snapshot->ShopCard1 = market;
  snapshot->Card_1 = progress;
  // The snapshot arrives while all four pages are still unopened.
  window->ShowSnapshot(snapshot);
  const struct {
    const char* page;
    const char* list;
    int rows;
  } pages[] = {
      {"TabMarket", "ShopCard1", 1},
      {"TabProgress", "Card_1", 3},
      {"TabCardList", "card", 3},
      {"TabFriendBoxes", "FriendChangebox", 0},
  };
  for (const auto& [page, list, rows] : pages) {
    SCOPED_TRACE(page);
    // No list of these names exists anywhere in the window yet, and neither do the bar and the
    // plan checked below.
    EXPECT_EQ(window->findChild<QTableView*>(list), nullptr);
  }
  EXPECT_EQ(window->findChild<QProgressBar*>("Progress_1"), nullptr);
  EXPECT_EQ(window->findChild<QTableView*>("PlanView"), nullptr);
  for (const auto& [page, list, rows] : pages) {
    SCOPED_TRACE(page);
    OpenPage(page);
    // Each page's list gets its model at once and shows the rows of the snapshot that came before
    // it. That is 1 market row, 3 progress rows and 3 catalogue cards, but no friend box rows, as
    // the snapshot has none.
    ASSERT_NE(Part<QTableView>(list)->model(), nullptr);
    EXPECT_EQ(Part<QTableView>(list)->model()->rowCount(), rows);
    EXPECT_TRUE(Part<QTableView>(list)->isVisible());
  }
  // The bar's range and value come from CountHeld over the same progress table, so they follow its
  // rule rather than a count made here.
  const SetHeld held = CountHeld(*progress);
  EXPECT_EQ(Part<QProgressBar>("Progress_1")->maximum(), held.needed);
  EXPECT_EQ(Part<QProgressBar>("Progress_1")->value(), held.held);
  EXPECT_TRUE(Part<QProgressBar>("Progress_1")->isEnabled());
  // The plan list shows the model owned by the window's NextCycleView.
  EXPECT_EQ(Part<QTableView>("PlanView")->model(), &Only<NextCycleView>()->Model());
  EXPECT_FALSE(Part<QLabel>("PlanSummary")->text().isEmpty());
  // Made once: a later snapshot reaches the same lists.
  auto later = std::make_shared<EngineSnapshot>(*snapshot);
  auto more = std::make_shared<Table<TMarketCard>>(*market);
  more->Append(TMarketCard{1203, "", 12, 1});
  later->ShopCard1 = more;
  window->ShowSnapshot(later);
  // There is still one ShopCard1 list after the later snapshot, now with two rows.
  EXPECT_EQ(window->findChildren<QTableView*>("ShopCard1").size(), 1);
  EXPECT_EQ(Part<QTableView>("ShopCard1")->model()->rowCount(), 2);
}

TEST_F(CardViewsWindow, TheHiddenPagesShowTheCatalogueOnceForEverySnapshotThatSharesIt) {
  MakeWindow();
  auto catalogue = std::make_shared<CatalogueTables>();
  for (int id : {1201, 1202}) catalogue->card.Add(TCardInfo{id, "", 0, 0});
  // Prop 7's columns read back as id, name, 300 and 1.5, with the fourth column captioned 经验.
  catalogue->props.Add(TPropInfo{7, "加速卡", 300, 1.5});
  catalogue->theme_gift.Add(TThemeGift{"12", "3"});
  auto snapshot = std::make_shared<EngineSnapshot>();
  snapshot->catalogue = catalogue;
  window->ShowSnapshot(snapshot);
  // Opening each page makes its list from the catalogue already shown.
  for (const char* page : {"TabCardList", "TabPropsList", "TabThemeGift"}) OpenPage(page);
  ASSERT_EQ(Part<QTableView>("card")->model()->rowCount(), 2);
  EXPECT_EQ(Cell(Part<QTableView>("card"), 1, 0), "1202");
  EXPECT_EQ(
      QStringList({Cell(Part<QTableView>("props"), 0, 0), Cell(Part<QTableView>("props"), 0, 1),
                   Cell(Part<QTableView>("props"), 0, 2), Cell(Part<QTableView>("props"), 0, 3)}),
      QStringList({"7", "加速卡", "300", "1.5"}));
  EXPECT_EQ(Cell(Part<QTableView>("theme_gift"), 0, 1), "3");
  EXPECT_EQ(Part<QTableView>("props")->model()->headerData(3, Qt::Horizontal).toString(), "经验");

  QSignalSpy reset(Part<QTableView>("card")->model(), &QAbstractItemModel::modelReset);
  QSignalSpy changed(Part<QTableView>("card")->model(), &QAbstractItemModel::dataChanged);
  // A copy of the snapshot shares the catalogue pointer; only the money differs.
  auto next = std::make_shared<EngineSnapshot>(*snapshot);
  next->player.UserMoney = "10";
  window->ShowSnapshot(next);
  // A catalogue already shown is not shown again: the card list neither resets nor redraws.
  EXPECT_EQ(reset.count() + changed.count(), 0);
}

class CardViewsWithEngine : public WindowFixture {
 protected:
  CardViewsWithEngine() { realEngine = true; }
};

// Account 10001 as the practice server holds it; its boxes are what the window must show.
TEST_F(CardViewsWithEngine, ASignedInWindowShowsTheBoxesOfAccount10001) {
  // A row as the window should show it. A card the catalogue lacks, such as card 0, gets a blank
  // name and theme 0.
  struct Expected {
    int cardId;
    QString name;
    int themeId;
  };
  const auto [change, store, themes] = server->WithWorld([](sim::World& w) {
    // The inner loop keeps the last catalogue card with a matching id.
    const auto expect = [&](const std::vector<sim::BoxSlot>& entries) {
      std::vector<Expected> rows;
      for (const sim::BoxSlot& slot : entries) {
        Expected row{slot.cardId, "", 0};
        for (const sim::Card& card : w.catalogue.cards) {
          if (card.id == slot.cardId)
            row = {card.id, QString::fromStdString(card.name), card.themeId};
        }
        rows.push_back(row);
      }
      return rows;
    };
    sim::Account& account = *w.FindAccount("10001");
    // A card refining in the first stove, fifty minutes from its end.
    account.stoves[0].cardId = account.changebox[0].cardId;
    // The stove's card ends at 1'700'000'000 − 600 + 3'600 = 1'700'003'000, the finish checked
    // below.
    account.stoves[0].btime = 1'700'000'000 - 600;
    account.stoves[0].locktime = 3600;
    std::vector<int> themes;
    // Collects the exchange box's card themes in slot order, skipping theme 0 and any theme equal
    // to the first one found.
    for (const auto& row : expect(account.changebox)) {
      if (row.themeId != 0 && (themes.empty() || themes.front() != row.themeId)) {
        themes.push_back(row.themeId);
      }
    }
    // A set the account holds nothing of comes first, so that its held cards are offered to the
    // market and the cycle reads it.
    for (const sim::Theme& theme : w.catalogue.themes) {
      // The first theme of type 0 that differs from the first exchange-box theme goes in front.
      // This makes the first chosen set one the account holds none of.
      if (theme.type == 0 && theme.id != themes.front()) {
        themes.insert(themes.begin(), theme.id);
        break;
      }
    }
    return std::make_tuple(expect(account.changebox), expect(account.storebox), themes);
  });
  // Two themes are needed for the first and second chosen sets.
  ASSERT_GE(themes.size(), 2u);
  OpenLogin();
  TCardSet sets;
  sets.firstTheme = themes.front();
  sets.secondTheme = themes[1];
  // Market reading is switched on, so the cycle started below fills ShopCard1.
  sets.readMarket = true;
  SettingsFiles(data.path()).SaveCardSet("10001", sets);
  SettingsFiles(data.path()).SaveCardNum("10001", TCardNum{});
  SignIn("10001", "vandri01");
  // Waits until each box has one row per server slot, the stoves have rows and the nick has
  // arrived.
  ASSERT_TRUE(QTest::qWaitFor(
      [&, &change = change, &store = store] {
        return Part<QTableView>("changebox")->model()->rowCount() ==
                   static_cast<int>(change.size()) &&
               Part<QTableView>("storebox")->model()->rowCount() ==
                   static_cast<int>(store.size()) &&
               Part<QTableView>("stovebox")->model()->rowCount() > 0 &&
               !Part<QLabel>("UserNick")->text().isEmpty();
      },
      kWaitMs));
  ASSERT_FALSE(change.empty());
  for (const auto& [view, rows] : {std::pair{Part<QTableView>("changebox"), change},
                                   std::pair{Part<QTableView>("storebox"), store}}) {
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
      SCOPED_TRACE(testing::Message() << view->objectName().toStdString() << " " << i);
      EXPECT_EQ(Cell(view, i, 0), QString::number(i));
      EXPECT_EQ(Cell(view, i, 1), rows[i].name);
      // The colour is read from column 1: sky blue for the first set, yellow for the second, and
      // none for other themes and theme 0.
      const QColor background = view->model()->index(i, 1).data(Qt::BackgroundRole).value<QColor>();
      const QColor expected = rows[i].themeId == 0                  ? QColor()
                              : rows[i].themeId == sets.firstTheme  ? QColor(0xA6CAF0)
                              : rows[i].themeId == sets.secondTheme ? QColor(0xFFFF00)
                                                                    : QColor();
      EXPECT_EQ(background, expected);
    }
  }
  EXPECT_EQ(Cell(Part<QTableView>("stovebox"), 0, 1), change[0].name);
  // The finish shown is the stove's start plus its lock time, in Beijing time.
  EXPECT_EQ(Cell(Part<QTableView>("stovebox"), 0, 3),
            QString::fromStdString(FormatStamp(UnixToBeijing(1'700'000'000 + 3000))));
  EXPECT_EQ(Cell(Part<QTableView>("stovebox"), 0, 4), "0:50:00");
  EXPECT_EQ(Part<QLabel>("UserQQ")->text(), "10001");
  EXPECT_GT(Part<QComboBox>("UserProps")->count(), 0);
  // The practice player's active prop is the first one.
  EXPECT_EQ(Part<QComboBox>("UserProps")->currentText(), "加速魔符[1.5]");
  // The lists of the progress and the market made, and the stoves in front again.
  for (const char* page : {"TabProgress", "TabMarket", "TabStove"}) OpenPage(page);
  // Opening the progress page makes Card_1, which fills once a snapshot with progress rows
  // arrives.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Part<QTableView>("Card_1")->model()->rowCount() > 0; },
                              kWaitMs));
  SaveScreenshot(*window, "main-window-views");
  // The market is read by the cycle; the selection in a box survives the snapshots it makes.
  Part<QTableView>("storebox")->selectRow(3);
  // Counts the snapshots reaching the engine's host, so the wait below spans at least ten of them
  // after row 3 was selected.
  int snapshots = 0;
  QObject::connect(&dynamic_cast<CardEngine*>(LiveEngine())->Host(), &QtHost::SnapshotArrived,
                   [&] { ++snapshots; });
  // The wait needs both the market's rows and at least ten snapshots.
  QTest::mouseClick(Part<QPushButton>("StartButton"), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return Part<QTableView>("ShopCard1")->model()->rowCount() > 0 && snapshots >= 10; },
      kWaitMs));
  // The second click on StartButton comes before the selection is read back.
  QTest::mouseClick(Part<QPushButton>("StartButton"), Qt::LeftButton);
  const QModelIndexList selected = Part<QTableView>("storebox")->selectionModel()->selectedRows();
  ASSERT_EQ(selected.size(), 1);
  // Row 3 stays selected through every snapshot the cycle made.
  EXPECT_EQ(selected.front().row(), 3);
  SaveScreenshot(*window, "main-window-stoves");
  // ActivityTabs pages 1, 2 and 3 hold the market, the progress and the log.
  Part<QTabWidget>("ActivityTabs")->setCurrentIndex(1);
  SaveScreenshot(*window, "main-window-market");
  Part<QTabWidget>("ActivityTabs")->setCurrentIndex(2);
  SaveScreenshot(*window, "main-window-progress");
  auto* progressTabs =
      Part<QTabWidget>("ActivityTabs")->widget(2)->findChild<QTabWidget*>("PageProgress");
  ASSERT_NE(progressTabs, nullptr);
  // The progress page's second tab.
  progressTabs->setCurrentIndex(1);
  SaveScreenshot(*window, "main-window-progress-second");
  Part<QTabWidget>("ActivityTabs")->setCurrentIndex(3);
  // The log is not empty once the cycle has run.
  EXPECT_FALSE(Part<QPlainTextEdit>("LogView")->toPlainText().isEmpty());
  SaveScreenshot(*window, "main-window-log");
}

}  // namespace
}  // namespace vandri::app::test
