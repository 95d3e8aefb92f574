#include <gtest/gtest.h>

#include "CatalogueTexts.h"
#include "core/data/CardViews.h"
#include "core/data/GameReaders.h"
#include "core/data/XmlValues.h"

namespace vandri {
namespace {

pugi::xml_document Parse(const char* xml) {
  pugi::xml_document doc;
  EXPECT_TRUE(doc.load_string(xml)) << xml;
  return doc;
}

TEST(Table, FindsTheExactCaptionFirstInListOrder) {
  Table<TCardInfo> cards;
  cards.Add("120", TCardInfo{120, "a", 1, 10});
  cards.Add("12", TCardInfo{12, "b", 1, 10});
  cards.Add("12", TCardInfo{12, "c", 1, 10});
  ASSERT_NE(cards.FindId(12), nullptr);
  EXPECT_EQ(cards.FindId(12)->record.Name, "b");
  EXPECT_EQ(cards.FindId(1), nullptr);
  cards.StableSort([](const auto& a, const auto& b) { return a.record.Name > b.record.Name; });
  EXPECT_EQ(cards.FindId(12)->record.Name, "c");  // the index follows the new order
}

TEST(CatalogueTable, FindsTheFirstIdAndCopiesShareUntilOneChanges) {
  CatalogueTable<TCardInfo> cards;
  std::string name = "a";
  cards.Add(TCardInfo{120, name, 1, 10});
  name = "b";  // the table keeps its own copy of a name
  cards.Add(TCardInfo{12, name, 1, 10});
  cards.Add(TCardInfo{12, "c", 2, 10});
  ASSERT_NE(cards.FindId(12), nullptr);
  EXPECT_EQ(cards.FindId(12)->Name, "b");
  EXPECT_EQ(cards.FindId(120)->Name, "a");
  EXPECT_EQ(cards.FindId(1), nullptr);
  EXPECT_EQ(cards.FindId(0x100000000LL + 12), nullptr);  // beyond an id's 32 bits

  const CatalogueTable<TCardInfo> shown = cards;
  EXPECT_EQ(&shown.At(0), &cards.At(0));  // a copy holds the same records
  cards.Edit(12)->Price = 40;
  cards.Add(TCardInfo{13, "d", 2, 10});
  EXPECT_EQ(shown.FindId(12)->Price, 10);
  EXPECT_EQ(shown.FindId(13), nullptr);
  EXPECT_EQ(shown.FindId(120)->Name, "a");
  EXPECT_EQ(cards.FindId(12)->Price, 40);
  EXPECT_EQ(cards.FindId(120)->Name, "a");
  EXPECT_NE(shown.Generation(), cards.Generation());

  CardsByTheme byTheme;
  byTheme.Build(cards);
  const auto second = byTheme.Of(2);
  EXPECT_EQ(std::vector<std::uint32_t>(second.begin(), second.end()),
            (std::vector<std::uint32_t>{2, 3}));
  EXPECT_TRUE(byTheme.Of(3).empty());
}

TEST(CardCatalogue, ReadsThemesCardsAndRecipes) {
  const auto doc = Parse(test::kQuirkyCatalogue);
  GameTables tables;
  FillCardCatalogue(doc, tables);
  ASSERT_EQ(tables.theme.Size(), 1u);
  const TThemeInfo& theme = tables.theme.At(0);
  EXPECT_EQ(theme.Diff, 44);  // 300 in eight bits
  EXPECT_FALSE(theme.Pages);
  EXPECT_EQ(theme.Type, 5);
  ASSERT_EQ(tables.card.Size(), 1u);  // "Card" is not "card"
  EXPECT_EQ(tables.card.At(0).Price, 0);
  EXPECT_EQ(tables.card.At(0).Name,
            "传说中的风云在很久很久以前被封印于遥远东");  // 20 characters, 40 GBK bytes
  const TCombInfo& full = *tables.Comb.FindId(1109);
  EXPECT_EQ(std::tie(full.From1, full.From2, full.From3), std::make_tuple(12, 34, 56));
  const TCombInfo& partial = *tables.Comb.FindId(1110);
  EXPECT_EQ(std::tie(partial.From1, partial.From2, partial.From3), std::make_tuple(0, 0, 0));
}

TEST(PropsAndGifts, FillTheListsAndDropDown) {
  GameTables tables;
  FillProps(Parse("<props><prop id=\"1\" name=\"加速\" price=\"100\" exp=\"1.5\"/>"
                  "<x id=\"2\" name=\"双倍\" price=\"200\" exp=\"2\"/></props>"),
            tables);
  EXPECT_EQ(tables.UserProps.items, (std::vector<std::string>{"加速[1.5]", "双倍[2]"}));
  EXPECT_EQ(tables.UserProps.values, (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(tables.props.At(1).subItems, (std::vector<std::string>{"双倍", "200", "2"}));

  FillGifts(Parse("<gifts><gift id=\"1\" name=\"围巾\" qqshow=\"101\"/><Gift id=\"2\"/>"
                  "<theme id=\"11\" gift=\"1\"/><theme id=\"11\" gift=\"99\"/></gifts>"),
            tables);
  EXPECT_EQ(tables.gift.Size(), 1u);
  ASSERT_EQ(tables.theme_gift.Size(), 2u);
  EXPECT_EQ(tables.theme_gift.At(1).caption, "11");
  EXPECT_EQ(tables.theme_gift.At(1).subItems, (std::vector<std::string>{"99"}));
}

TEST(PropsAndGifts, ExperienceShowsInTheGeneralFormOfFifteenDigits) {
  const std::pair<double, const char*> cases[] = {{1.5, "1.5"},
                                                  {2, "2"},
                                                  {0.25, "0.25"},
                                                  {0.1, "0.1"},
                                                  {1.0 / 3, "0.333333333333333"},
                                                  {-0.0, "-0"},
                                                  {1e15, "1e+15"},
                                                  {123456789012345.0, "123456789012345"},
                                                  {1e-5, "1e-05"},
                                                  {0.0001, "0.0001"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(GeneralFloat(value), text) << value;
}

TEST(Friends, LeaveThePlayerOutAndKeepTwins) {
  GameTables tables;
  FillFriends(
      Parse("<r><f uin=\"20001\" nick=\"&amp;#23567;&amp;#26126;\"/><f uin=\"10001\" nick=\"me\"/>"
            "<f uin=\"20002\" n=\"&amp;#23567;&amp;#26126;\"/></r>"),
      "10001", tables);
  EXPECT_EQ(tables.Friend.items, (std::vector<std::string>{"小明", "小明"}));
  EXPECT_EQ(tables.Friend.values, (std::vector<std::string>{"20001", "20002"}));
  EXPECT_EQ(tables.User.Size(), 2u);
}

TEST(MainPage, BoxesHaveCurRowsAndChildrenFillThem) {
  GameTables tables;
  tables.card.Add(TCardInfo{1101, "春风", 11, 10});
  tables.theme.Add(TThemeInfo{11, "星座"});
  const auto doc = Parse(
      "<r><changebox cur=\"4\"><card slot=\"2\" status=\"1\" unlock=\"2\" id=\"1101\" type=\"3\" "
      "st=\"1\"/>"
      "<card slot=\"9\" id=\"1101\"/><card slot=\"-1\" id=\"1101\"/></changebox></r>");
  FillBox(doc, "CHANGEBOX", tables.changebox, tables);  // element names without regard to case
  ASSERT_EQ(tables.changebox.Size(), 4u);
  for (std::size_t i : {0u, 1u, 3u}) {
    EXPECT_EQ(tables.changebox.At(i).record.CardId, 0);
    EXPECT_EQ(tables.changebox.At(i).subItems, (std::vector<std::string>{"", ""}));
  }
  const auto& row = tables.changebox.At(2);
  EXPECT_EQ(row.subItems, (std::vector<std::string>{"春风", "星座"}));
  EXPECT_EQ(row.record.ThemeId, 11);
  EXPECT_EQ(row.record.Price, 10);
  EXPECT_TRUE(row.record.St);
  EXPECT_THROW(FillBox(doc, "storebox", tables.storebox, tables), AnswerError);
}

TEST(MainPage, PlayerValuesAndStoves) {
  GameTables tables;
  const auto doc = Parse(
      "<r><user n=\"&amp;#39764;&amp;#21345;\" money=\"12\" exp=\"x\" randchance=\"3\" "
      "lastrandti=\"0\" "
      "lastgetmoneyti=\"1295485503\" lv=\"4\" redvip=\"2\" mana=\"7\" yearvip=\"1\" "
      "regti=\"1000\"/>"
      "<stovebox cur=\"5\"><c slot=\"1\" btime=\"100\" locktime=\"50\" id=\"777\"/>"
      "<c slot=\"5\" id=\"778\" uin=\"20001\" btime=\"1\" locktime=\"1\"/>"
      "<c slot=\"6\" id=\"779\" opuin=\"20002\" id2=\"0\" opuin2=\"20003\"/></stovebox></r>");
  const PlayerFacts facts = FillPlayer(doc, tables);
  EXPECT_FALSE(facts.redVip);
  EXPECT_EQ(tables.player.UserRedVip, "2");
  EXPECT_EQ(tables.player.UserNick, "魔卡");
  EXPECT_EQ(tables.player.UserExp, "0");
  EXPECT_EQ(tables.player.UserLastGetMoneytTi, "2011/01/20 09:05:03");
  EXPECT_EQ(facts.regTime, 1000);

  const StoveFacts stoves = FillStoves(doc, tables);
  EXPECT_EQ(stoves.lastOwnStove, 2);
  EXPECT_FALSE(stoves.secondFriend);  // id2 0: no second read
  ASSERT_EQ(tables.stovebox.Size(), 8u);
  const auto& own = tables.stovebox.At(1);
  // Not in the catalogue: no names, but the finish time and the position's number.
  EXPECT_EQ(own.subItems, (std::vector<std::string>{"", "", "1970/01/01 08:02:30", ""}));
  EXPECT_EQ(tables.stovebox.At(5).record.OpUin, "20001");
  EXPECT_EQ(tables.stovebox.At(6).record.OpUin, "20002");
  EXPECT_EQ(tables.stovebox.At(7).record.CardId, 0);
}

TEST(CardViews, RowRulesAndColours) {
  GameTables tables;
  tables.card.Add(TCardInfo{1101, "春风", 11, 10});
  tables.theme.Add(TThemeInfo{11, "星座"});
  TableRow<TBoxSlot> box{"3", {"旧卡", "旧套"}, TBoxSlot{3, 0, 0, 999, 0, false, 12, 40}};
  RefreshBoxRow(box, tables);
  EXPECT_EQ(box.subItems, (std::vector<std::string>{"", ""}));
  EXPECT_EQ(std::tie(box.record.ThemeId, box.record.Price), std::make_tuple(0, 0));

  TableRow<TStoveSlot> stove{"0", {"旧卡", "旧套", "", ""}, {}};
  stove.record.CardId = 999;
  stove.record.ThemeId = 12;
  stove.record.Price = 40;
  RefreshStoveRow(stove, tables);
  EXPECT_EQ(stove.subItems[0], "旧卡");  // an unknown card keeps the names
  EXPECT_EQ(stove.record.Price, 40);
  stove.record.CardId = 0;
  RefreshStoveRow(stove, tables);
  EXPECT_EQ(stove.record.Price, 40);  // an empty position keeps its price
  EXPECT_EQ(stove.subItems, (std::vector<std::string>{"", "", "", ""}));

  TableRow<TMarketCard> offer{"0", {}, TMarketCard{1101, "", 12}};
  RefreshMarketRow(offer, tables);
  EXPECT_EQ(offer.subItems, (std::vector<std::string>{"春风", ""}));  // its own theme 12 is unknown

  EXPECT_EQ(ColourFor(11, 11, 12), RowColour::kSkyBlue);
  EXPECT_EQ(ColourFor(12, 11, 12), RowColour::kYellow);
  EXPECT_EQ(ColourFor(11, 11, 11), RowColour::kSkyBlue);
  EXPECT_EQ(ColourFor(0, 0, 0), RowColour::kSkyBlue);  // empty slots while no set is chosen
  EXPECT_EQ(ColourFor(13, 11, 12), RowColour::kDefault);
  EXPECT_EQ(ThemeChoiceText(TThemeInfo{11, "星座", 3, 0, true, 0}), "[3星][发行]星座");
  EXPECT_EQ(ThemeChoiceText(TThemeInfo{15, "生肖", 2, 0, true, 1}), "[2星][历史]生肖");
}

TEST(MainPage, ABoxOrStoveCountNoGameHasIsRefusedAndTheTablesStay) {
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
    const auto doc = Parse(xml);
    GameTables tables;
    tables.changebox.Add("0", TBoxSlot{});
    try {
      FillBox(doc, "changebox", tables.changebox, tables);
      const StoveFacts stoves = FillStoves(doc, tables);
      EXPECT_TRUE(readable) << xml;
      EXPECT_EQ(stoves.lastOwnStove, 2) << xml;
    } catch (const AnswerError&) {
      EXPECT_FALSE(readable) << xml;
      EXPECT_LE(tables.changebox.Size(), 3u) << xml;
    }
  }
}

TEST(MainPage, ATimeOutsideTheYears1970To2100IsRefusedAndTheOldValueStays) {
  for (const char* value :
       {"-1", "4133980800", "9223372036854775807", "99999999999999999999", "12ab", ""}) {
    const std::string xml = std::string("<r><hello time=\"") + value +
                            "\"/><user nick=\"n\" "
                            "lastrandti=\"" +
                            value + "\"/></r>";
    const auto doc = Parse(xml.c_str());
    GameTables tables;
    tables.player.UserLastRandti = "2023/11/15 06:00:00";
    EXPECT_THROW(ReadServerTime(doc), AnswerError) << value;
    EXPECT_THROW(FillPlayer(doc, tables), AnswerError) << value;
    EXPECT_EQ(tables.player.UserLastRandti, "2023/11/15 06:00:00") << value;
    EXPECT_EQ(tables.player.UserNick, "") << value;
  }
  const auto last = Parse("<r><hello time=\"4133980799\"/><user lastrandti=\"0\"/></r>");
  EXPECT_EQ(ReadServerTime(last), 4'133'980'799);
  GameTables tables;
  FillPlayer(last, tables);
  EXPECT_EQ(tables.player.UserLastRandti, "1970/01/01 08:00:00");
  // Without a time the clock would go back to 1970.
  EXPECT_THROW(ReadServerTime(Parse("<r><hello/></r>")), AnswerError);
}

}  // namespace
}  // namespace vandri
