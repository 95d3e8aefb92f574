/*
 * Tests the settings dialog's drop-down builders, which turn catalogue tables and friend rows into
 * parallel lists of shown texts and stored values. Catalogue() builds a shared catalogue of
 * themes, gifts and theme-to-gift links, some of which match no gift. Each test checks both lists
 * of the DropDown that comes back.
 */
#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "core/data/SettingsChoices.h"

namespace vandri {
namespace {

CatalogueTables Catalogue() {
  CatalogueTables c;
  c.theme.Add(TThemeInfo{11, "星座", 3, 0, true, 0});
  c.theme.Add(TThemeInfo{15, "生肖", 2, 0, true, 3});
  // Theme 16 has type 5, which ThemeChoices leaves out; the other themes keep the order they were
  // added in, not id order.
  c.theme.Add(TThemeInfo{16, "隐藏", 1, 0, true, 5});
  c.theme.Add(TThemeInfo{12, "花语", 4, 0, true, 1});
  // GiftChoices shows this 32-character name with only its first 31 characters.
  c.gift.Add(TGiftInfo{201, "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二", 5});
  c.gift.Add(TGiftInfo{202, "星座礼包", 0});
  c.theme_gift.Add(TThemeGift{"11", "202"});
  c.theme_gift.Add(TThemeGift{"15", "201"});
  c.theme_gift.Add(TThemeGift{"11", "999"});   // no such gift
  c.theme_gift.Add(TThemeGift{"11", "0202"});  // not how gift 202 is written
  c.theme_gift.Add(TThemeGift{"11", "201"});
  return c;
}

TEST(SettingsChoices, ThemesInCatalogueOrderWithoutType5) {
  const DropDown themes = ThemeChoices(Catalogue());
  EXPECT_EQ(themes.items,
            (std::vector<std::string>{"[3星][发行]星座", "[2星][历史]生肖", "[4星][历史]花语"}));
  EXPECT_EQ(themes.values, (std::vector<std::string>{"11", "15", "12"}));
}

TEST(SettingsChoices, GiftsOfATheme) {
  const CatalogueTables catalogue = Catalogue();
  // The gifts of theme 11 follow the link order, 202 then 201; the links to 999 and to "0202" find
  // no gift and are left out.
  const DropDown gifts = GiftChoices(catalogue, "11");
  EXPECT_EQ(gifts.items, (std::vector<std::string>{
                             "星座礼包[0]",
                             "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一[5]"}));
  EXPECT_EQ(gifts.values, (std::vector<std::string>{"202", "201"}));
  EXPECT_TRUE(GiftChoices(catalogue, "12").items.empty());
  EXPECT_TRUE(GiftChoices(catalogue, "").items.empty());
}

TEST(SettingsChoices, AGiftIsFoundByItsIdWrittenExactlyAsTheListWritesIt) {
  CatalogueTable<TGiftInfo> gifts;
  // Only the exact decimal form of an id finds a gift: "03", "+3", spaces, "-0" and text beyond
  // int32 find nothing, and 4294967299, which is 2^32 + 3, must not find gift 3.
  for (const std::int32_t id : {0, 3, -4}) gifts.Add(TGiftInfo{id, "", 0});
  const std::pair<const char*, std::optional<std::int32_t>> cases[] = {
      {"3", 3},   {"0", 0},    {"-4", -4}, {"03", {}}, {"+3", {}},          {" 3", {}},
      {"3 ", {}}, {"3.0", {}}, {"-0", {}}, {"", {}},   {"99999999999", {}}, {"4294967299", {}},
      {"5", {}},
  };
  for (const auto& [text, id] : cases) {
    SCOPED_TRACE(text);
    const TGiftInfo* gift = GiftByIdText(gifts, text);
    EXPECT_EQ(gift == nullptr ? std::nullopt : std::optional(gift->Id), id);
  }
}

TEST(SettingsChoices, FriendsShowTheirNumberAndNickname) {
  Table<TFriend> friends;
  friends.Append(TFriend{"20001", "小明"});
  friends.Append(TFriend{"20002", "<&>"});
  const DropDown choices = FriendChoices(friends);
  EXPECT_EQ(choices.items, (std::vector<std::string>{"[20001]小明", "[20002]<&>"}));
  EXPECT_EQ(choices.values, (std::vector<std::string>{"20001", "20002"}));
}

}  // namespace
}  // namespace vandri
