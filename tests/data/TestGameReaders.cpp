/*
 * Unit tests for the id-indexed tables and for the readers that fill GameTables from a parsed XML
 * document: cards, themes and recipes, props and their drop-down, gifts and theme links, and
 * friends. Table and CatalogueTable must return the first record added under an id, and
 * CatalogueTable copies must share records until the original changes. Each reader test hands a
 * document from test::Parse and a fresh GameTables to one Fill function and inspects the rows it
 * left.
 */
#include <gtest/gtest.h>

#include "CatalogueTexts.h"
#include "ParseXml.h"
#include "core/data/CardViews.h"
#include "core/data/GameReaders.h"
#include "core/data/XmlValues.h"

namespace vandri {
namespace {

using test::Parse;

// Find and IndexOf give the first record added under an id, so 12 finds "b"; Append places a
// record without indexing it, so id 1 sits at position 3 yet stays unfound.
TEST(Table, FindsTheIdFirstInListOrder) {
  Table<TCardInfo> cards;
  cards.Add(TCardInfo{120, "a", 1, 10});
  cards.Add(TCardInfo{12, "b", 1, 10});
  cards.Add(TCardInfo{12, "c", 1, 10});
  cards.Append(TCardInfo{1, "d", 1, 10});  // found by its position only
  ASSERT_NE(cards.Find(12), nullptr);
  EXPECT_EQ(cards.Find(12)->record.Name, "b");
  EXPECT_EQ(cards.IndexOf(12), 1);
  EXPECT_EQ(cards.Find(1), nullptr);
  EXPECT_EQ(cards.IndexOf(1), -1);
  // Descending by name gives d, c, b, a, so "c" becomes the first id-12 record and the next Find
  // must return it.
  cards.StableSort([](const auto& a, const auto& b) { return a.record.Name > b.record.Name; });
  EXPECT_EQ(cards.Find(12)->record.Name, "c");  // the index follows the new order
}

TEST(CatalogueTable, FindsTheFirstIdAndCopiesShareUntilOneChanges) {
  CatalogueTable<TCardInfo> cards;
  std::string name = "a";
  cards.Add(TCardInfo{120, name, 1, 10});
  name = "b";  // the table keeps its own copy of a name
  cards.Add(TCardInfo{12, name, 1, 10});
  cards.Add(TCardInfo{12, "c", 2, 10});
  ASSERT_NE(cards.Find(12), nullptr);
  EXPECT_EQ(cards.Find(12)->Name, "b");
  EXPECT_EQ(cards.Find(120)->Name, "a");
  EXPECT_EQ(cards.Find(1), nullptr);
  EXPECT_EQ(cards.Find(0x100000000LL + 12), nullptr);  // beyond an id's 32 bits

  const CatalogueTable<TCardInfo> shown = cards;
  EXPECT_EQ(&shown.At(0), &cards.At(0));  // a copy holds the same records
  // Edit and Add change only cards: shown, copied before them, keeps Price 10 and has no id 13,
  // while the untouched id 120 reads alike in both.
  cards.Edit(12)->Price = 40;
  cards.Add(TCardInfo{13, "d", 2, 10});
  EXPECT_EQ(shown.Find(12)->Price, 10);
  EXPECT_EQ(shown.Find(13), nullptr);
  EXPECT_EQ(shown.Find(120)->Name, "a");
  EXPECT_EQ(cards.Find(12)->Price, 40);
  EXPECT_EQ(cards.Find(120)->Name, "a");
  EXPECT_NE(shown.Generation(), cards.Generation());

  // Of gives positions in cards, not ids: positions 2 and 3 hold 2 as their third field, and no
  // record holds 3, so that span is empty.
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
  const TCombInfo& full = *tables.Comb.Find(1109);
  EXPECT_EQ(std::tie(full.From1, full.From2, full.From3), std::make_tuple(12, 34, 56));
  const TCombInfo& partial = *tables.Comb.Find(1110);
  EXPECT_EQ(std::tie(partial.From1, partial.From2, partial.From3), std::make_tuple(0, 0, 0));
}

// Every child of the root is read as a prop, the <x> one included; each adds a drop-down item of
// its name with the exp text in brackets, and its id as the value.
TEST(PropsAndGifts, FillTheListsAndDropDown) {
  GameTables tables;
  FillProps(Parse("<props><prop id=\"1\" name=\"加速\" price=\"100\" exp=\"1.5\"/>"
                  "<x id=\"2\" name=\"双倍\" price=\"200\" exp=\"2\"/></props>"),
            tables);
  EXPECT_EQ(tables.UserProps.items, (std::vector<std::string>{"加速[1.5]", "双倍[2]"}));
  EXPECT_EQ(tables.UserProps.values, (std::vector<std::string>{"1", "2"}));
  ASSERT_EQ(tables.props.Size(), 2u);
  const TPropInfo& second = tables.props.At(1);
  EXPECT_EQ(std::vector<std::string>(
                {PropCellText(second, 1), PropCellText(second, 2), PropCellText(second, 3)}),
            (std::vector<std::string>{"双倍", "200", "2"}));

  // Only elements named exactly "gift" count, so <Gift> is skipped; each <theme> becomes a
  // theme_gift row even when its gift, 99 here, names no gift that was read.
  FillGifts(Parse("<gifts><gift id=\"1\" name=\"围巾\" qqshow=\"101\"/><Gift id=\"2\"/>"
                  "<theme id=\"11\" gift=\"1\"/><theme id=\"11\" gift=\"99\"/></gifts>"),
            tables);
  EXPECT_EQ(tables.gift.Size(), 1u);
  ASSERT_EQ(tables.theme_gift.Size(), 2u);
  EXPECT_EQ(tables.theme_gift.At(1).ThemeId, "11");
  EXPECT_EQ(tables.theme_gift.At(1).GiftId, "99");
}

// As with "%.15g": 1e15 has exponent 15, not below the precision, so it turns to exponent form, as
// does 1e-5 with an exponent below -4, while 0.0001 at exactly -4 stays fixed.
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

// Uin 10001 is passed as the player and is left out, while the two friends sharing one nick both
// stay. Escaped twice, the nicks still hold numeric character references after XML parsing, which
// the reader must decode; the third friend gives its nick under the attribute n and must read the
// same.
TEST(Friends, LeaveThePlayerOutAndKeepTwins) {
  GameTables tables;
  FillFriends(
      Parse("<r><f uin=\"20001\" nick=\"&amp;#23567;&amp;#26126;\"/><f uin=\"10001\" nick=\"me\"/>"
            "<f uin=\"20002\" n=\"&amp;#23567;&amp;#26126;\"/></r>"),
      "10001", tables);
  ASSERT_EQ(tables.User.Size(), 2u);
  const std::pair<const char*, const char*> friends[] = {{"20001", "小明"}, {"20002", "小明"}};
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(tables.User.At(i).record.Uin, friends[i].first);
    EXPECT_EQ(tables.User.At(i).record.Nick, friends[i].second);
  }
}

}  // namespace
}  // namespace vandri
