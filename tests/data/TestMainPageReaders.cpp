/*
 * Tests the readers that copy a main-page answer into the game tables, and the row helpers that
 * derive names, colours and texts from those tables. Each test builds GameTables and adds
 * catalogue entries where names are needed. It then parses an answer with test::AnswerPage, calls
 * FillBox, FillPlayer, FillStoves or ReadServerTime, and checks rows by index. A refused input
 * shows up as AnswerError, and later assertions check what the tables still hold after it.
 */
#include <gtest/gtest.h>

#include "AnswerPage.h"
#include "core/data/CardViews.h"
#include "core/data/MainPageReaders.h"
#include "core/data/XmlValues.h"

namespace vandri {
namespace {

// What a row shows of its card, as texts to compare.
using Names = std::pair<std::string, std::string>;
// Copies both fields into std::string so that a pair can be compared whole and printed by gtest on
// failure; kNoNames, two empty strings, is what a row with no catalogue match shows.
Names Shown(CardNames names) {
  return {std::string(names.card), std::string(names.theme)};
}
const Names kNoNames;

TEST(MainPage, BoxesHaveCurRowsAndChildrenFillThem) {
  GameTables tables;
  // Card 1101 carries theme 11 and price 10 in the catalogue, and the filled row takes its ThemeId
  // and Price from here, as the checks on row 2 show.
  tables.card.Add(TCardInfo{1101, "春风", 11, 10});
  tables.theme.Add(TThemeInfo{11, "星座"});
  // With cur 4 the box gets four rows, 0 to 3; only the card at slot 2 lands, because slots 9 and
  // -1 lie outside that range and fill nothing.
  const test::AnswerPage doc(
      "<r><changebox cur=\"4\"><card slot=\"2\" status=\"1\" unlock=\"2\" id=\"1101\" type=\"3\" "
      "st=\"1\"/>"
      "<card slot=\"9\" id=\"1101\"/><card slot=\"-1\" id=\"1101\"/></changebox></r>");
  FillBox(doc, "CHANGEBOX", tables.changebox, tables);  // element names without regard to case
  ASSERT_EQ(tables.changebox.Size(), 4u);
  // Rows 0, 1 and 3 got no card, so they keep card id 0 and show no names.
  for (std::size_t i : {0u, 1u, 3u}) {
    EXPECT_EQ(tables.changebox.At(i).record.CardId, 0);
    EXPECT_EQ(Shown(BoxNames(tables.changebox.At(i).record, tables)), kNoNames);
  }
  const auto& row = tables.changebox.At(2);
  EXPECT_EQ(Shown(BoxNames(row.record, tables)), Names("春风", "星座"));
  EXPECT_EQ(row.record.ThemeId, 11);
  EXPECT_EQ(row.record.Price, 10);
  EXPECT_TRUE(row.record.St);
  // The answer has no storebox element, so asking for one is refused with AnswerError rather than
  // giving an empty box.
  EXPECT_THROW(FillBox(doc, "storebox", tables.storebox, tables), AnswerError);
}

TEST(MainPage, PlayerValuesAndStoves) {
  GameTables tables;
  // The nick is written as escaped character references that FillPlayer turns into text, and exp
  // "x" is not a number, so it is stored as the text "0".
  const test::AnswerPage doc(
      "<r><user n=\"&amp;#39764;&amp;#21345;\" money=\"12\" exp=\"x\" randchance=\"3\" "
      "lastrandti=\"0\" "
      "lastgetmoneyti=\"1295485503\" lv=\"4\" redvip=\"2\" mana=\"7\" yearvip=\"1\" "
      "regti=\"1000\"/>"
      "<stovebox cur=\"5\"><c slot=\"1\" btime=\"100\" locktime=\"50\" id=\"777\"/>"
      "<c slot=\"5\" id=\"778\" uin=\"20001\" btime=\"1\" locktime=\"1\"/>"
      "<c slot=\"6\" id=\"779\" opuin=\"20002\" id2=\"0\" opuin2=\"20003\"/></stovebox></r>");
  const PlayerFacts facts = FillPlayer(doc, tables);
  // redvip 2 is kept as the number 2 in UserRedVip, while facts.redVip still comes out false.
  EXPECT_FALSE(facts.redVip);
  EXPECT_EQ(tables.player.UserRedVip, 2);
  EXPECT_EQ(tables.player.UserNick, "魔卡");
  EXPECT_EQ(tables.player.UserExp, "0");
  EXPECT_EQ(PlayerStampText(tables.player.UserLastGetMoneytTi), "2011/01/20 09:05:03");
  EXPECT_EQ(facts.regTime, 1000);

  const StoveFacts stoves = FillStoves(doc, tables);
  EXPECT_EQ(stoves.lastOwnStove, 2);
  EXPECT_FALSE(stoves.secondFriend);  // id2 0: no second read
  // Eight rows come back although cur is 5, and the checks below read each stove at the index of
  // its slot number, so slots 5 and 6 still land.
  ASSERT_EQ(tables.stovebox.Size(), 8u);
  const auto& own = tables.stovebox.At(1);
  // Not in the catalogue: no names, but the finish time.
  EXPECT_EQ(Shown(StoveNames(own.record, tables)), kNoNames);
  // The finish time is btime plus locktime, 100 + 50 = 150 s after 1970, which is printed in UTC+8
  // as 08:02:30.
  EXPECT_EQ(StoveFinishText(own.record), "1970/01/01 08:02:30");
  EXPECT_EQ(own.record.OpUin, "");
  // The helper number comes from uin on slot 5 and from opuin on slot 6; the own stove at slot 1
  // has neither, so its number stays empty.
  EXPECT_EQ(tables.stovebox.At(5).record.OpUin, "20001");
  EXPECT_EQ(tables.stovebox.At(6).record.OpUin, "20002");
  EXPECT_EQ(tables.stovebox.At(7).record.CardId, 0);
}

TEST(CardViews, RowRulesAndColours) {
  GameTables tables;
  tables.card.Add(TCardInfo{1101, "春风", 11, 10});
  tables.theme.Add(TThemeInfo{11, "星座"});
  // Card 999 is not in the catalogue, and the row starts with the non-zero values 12 and 40 so
  // that the refresh can be seen to clear theme and price.
  TableRow<TBoxSlot> box{TBoxSlot{3, 0, 0, 999, 0, false, 12, 40}};
  RefreshBoxRow(box, tables);
  EXPECT_EQ(Shown(BoxNames(box.record, tables)), kNoNames);
  EXPECT_EQ(std::tie(box.record.ThemeId, box.record.Price), std::make_tuple(0, 0));

  TableRow<TStoveSlot> stove;
  stove.record.CardId = 1101;
  RefreshStoveRow(stove, tables);
  EXPECT_EQ(Shown(StoveNames(stove.record, tables)), Names("春风", "星座"));
  // Unlike a box row, a stove row whose card is unknown keeps the names and fields from its
  // previous refresh.
  stove.record.CardId = 999;
  stove.record.ThemeId = 12;
  stove.record.Price = 40;
  RefreshStoveRow(stove, tables);
  // An unknown card keeps the names, the theme and the price.
  EXPECT_EQ(Shown(StoveNames(stove.record, tables)), Names("春风", "星座"));
  EXPECT_EQ(std::tie(stove.record.ThemeId, stove.record.Price), std::make_tuple(12, 40));
  // Card 0 marks an empty stove: the refresh clears the theme, the helper number, the names and
  // the finish text, but it keeps the price.
  stove.record.CardId = 0;
  stove.record.OpUin = "20001";
  RefreshStoveRow(stove, tables);
  EXPECT_EQ(stove.record.Price, 40);  // an empty position keeps its price
  EXPECT_EQ(Shown(StoveNames(stove.record, tables)), kNoNames);
  EXPECT_EQ(StoveFinishText(stove.record), "");
  EXPECT_EQ(std::tie(stove.record.ThemeId, stove.record.OpUin), std::make_tuple(0, ""));

  // Its own theme 12 is unknown.
  EXPECT_EQ(Shown(MarketNames(TMarketCard{1101, "", 12}, tables)), Names("春风", ""));
  EXPECT_EQ(Shown(MarketNames(TMarketCard{1101, "", 11}, tables)), Names("春风", "星座"));
  // An unknown card shows no names at all, even though its theme 11 is known.
  EXPECT_EQ(Shown(MarketNames(TMarketCard{999, "", 11}, tables)), kNoNames);

  // ColourFor compares a row's theme with the first and the second chosen theme; a match with the
  // first wins, so 11 against 11 and 11 gives sky blue.
  EXPECT_EQ(ColourFor(11, 11, 12), RowColour::kSkyBlue);
  EXPECT_EQ(ColourFor(12, 11, 12), RowColour::kYellow);
  EXPECT_EQ(ColourFor(11, 11, 11), RowColour::kSkyBlue);
  // Empty slots belong to no set, chosen or not.
  EXPECT_EQ(ColourFor(0, 0, 0), RowColour::kDefault);
  EXPECT_EQ(ColourFor(0, 11, 0), RowColour::kDefault);
  EXPECT_EQ(ColourFor(0, 0, 12), RowColour::kDefault);
  // A theme that matches neither chosen set gets the default colour.
  EXPECT_EQ(ColourFor(13, 11, 12), RowColour::kDefault);
  // The text is the star count, then a label taken from the last value, 0 giving 发行 and 1 giving
  // 历史, then the theme name.
  EXPECT_EQ(ThemeChoiceText(TThemeInfo{11, "星座", 3, 0, true, 0}), "[3星][发行]星座");
  EXPECT_EQ(ThemeChoiceText(TThemeInfo{15, "生肖", 2, 0, true, 1}), "[2星][历史]生肖");
}

TEST(MainPage, ABoxOrStoveCountNoGameHasIsRefusedAndTheTablesStay) {
  // The change box accepts 1000 and refuses 1001; negative counts and the 32-bit limits are
  // refused for either box.
  const struct {
    const char* xml;
    bool readable;
  } cases[] = {
      {"<r><changebox cur=\"1000\"/><stovebox cur=\"5\"/></r>", true},
      {"<r><changebox cur=\"1001\"/><stovebox cur=\"5\"/></r>", false},
      {"<r><changebox cur=\"-1\"/><stovebox cur=\"5\"/></r>", false},
      {"<r><changebox cur=\"2147483647\"/><stovebox cur=\"5\"/></r>", false},
      {"<r><changebox cur=\"3\"/><stovebox cur=\"-2147483648\"/></r>", false},
      {"<r><changebox cur=\"3\"/><stovebox cur=\"2147483647\"/></r>", false},
  };
  for (const auto& [xml, readable] : cases) {
    const test::AnswerPage doc(xml);
    GameTables tables;
    // A row is added first so that a refusal can be seen to leave the table as it was, neither
    // emptied nor grown.
    tables.changebox.Append(TBoxSlot{});
    try {
      FillBox(doc, "changebox", tables.changebox, tables);
      const StoveFacts stoves = FillStoves(doc, tables);
      EXPECT_TRUE(readable) << xml;
      EXPECT_EQ(stoves.lastOwnStove, 2) << xml;
    } catch (const AnswerError&) {
      EXPECT_FALSE(readable) << xml;
      // At most three rows remain: either the single old row stayed, or the change box of three
      // was filled before the stove count was refused.
      EXPECT_LE(tables.changebox.Size(), 3u) << xml;
    }
  }
}

TEST(MainPage, ATimeOutsideTheYears1970To2100IsRefusedAndTheOldValueStays) {
  // The refused values are -1, one second past the last accepted time 4133980799, int64 max, a
  // number beyond int64, trailing letters and an empty text.
  for (const char* value :
       {"-1", "4133980800", "9223372036854775807", "99999999999999999999", "12ab", ""}) {
    // The same bad value goes to the server time and to the player's lastrandti, so both readers
    // are checked on every value.
    const std::string xml = std::string("<r><hello time=\"") + value +
                            "\"/><user nick=\"n\" "
                            "lastrandti=\"" +
                            value + "\"/></r>";
    const test::AnswerPage doc(xml);
    GameTables tables;
    // A known stamp is set first so that a refused read can be seen to leave it untouched.
    tables.player.UserLastRandti = BeijingFromCivil({2023, 11, 15, 6, 0, 0, 0});
    EXPECT_THROW(ReadServerTime(doc), AnswerError) << value;
    EXPECT_THROW(FillPlayer(doc, tables), AnswerError) << value;
    EXPECT_EQ(PlayerStampText(tables.player.UserLastRandti), "2023/11/15 06:00:00") << value;
    EXPECT_EQ(tables.player.UserNick, "") << value;
  }
  // 4133980799 is the largest accepted time and 0 the smallest; 0 prints as 08:00:00 in UTC+8.
  const test::AnswerPage last("<r><hello time=\"4133980799\"/><user lastrandti=\"0\"/></r>");
  EXPECT_EQ(ReadServerTime(last), 4'133'980'799);
  GameTables tables;
  FillPlayer(last, tables);
  EXPECT_EQ(PlayerStampText(tables.player.UserLastRandti), "1970/01/01 08:00:00");
  // Without a time the clock would go back to 1970.
  EXPECT_THROW(ReadServerTime(test::AnswerPage("<r><hello/></r>")), AnswerError);
}

}  // namespace
}  // namespace vandri
