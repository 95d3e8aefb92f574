// The checks that the card strategy dialog and the terminal's settings share, over the
// catalogue the dialog's tests list.
#include <gtest/gtest.h>

#include "core/engine/CardSetCheck.h"
#include "support/SettingsCatalogue.h"

namespace vandri {
namespace {

// Each case expects CheckCardSet to report the first field that cannot be played, with its key and
// message, or nothing when every field passes.
TEST(CardSetCheck, TheFirstKeyThatCannotBePlayedWithItsReason) {
  const struct {
    const char* what;
    bool twoSets;
    int theme0, gift0, theme1, gift1;
    const char* key;  // null: it passes
    const char* message;
    // The key reported when no catalogue is given, which is null wherever only the catalogue can
    // find a fault, such as theme 99 or gift 201 on theme 11.
    const char* keyWithoutCatalogue;
  } cases[] = {
      {"nothing chosen", true, 0, 0, 0, 0, "card_theme_0", "请选择第一套卡的风格。",
       "card_theme_0"},
      {"a mistyped set", false, 99, 202, 99, 202, "card_theme_0", "第一套卡的风格不在卡片目录中。",
       nullptr},
      {"a set no list offers", false, 16, 202, 16, 202, "card_theme_0",
       "第一套卡的风格不在卡片目录中。", nullptr},
      {"no gift", false, 11, 0, 11, 0, "card_gift_0", "请选择第一套卡的礼物。", "card_gift_0"},
      {"another set's gift", false, 11, 201, 11, 201, "card_gift_0",
       "第一套卡的礼物不是这套卡的礼物。", nullptr},
      {"one set", false, 11, 203, 0, 0, nullptr, nullptr, nullptr},
      {"two sets, the second empty", true, 11, 203, 0, 0, "card_theme_1", "请选择第二套卡的风格。",
       "card_theme_1"},
      {"two sets, a second without gifts", true, 11, 203, 12, 0, "card_gift_1",
       "请选择第二套卡的礼物。", "card_gift_1"},
      {"two sets, the second's gift foreign", true, 11, 203, 15, 202, "card_gift_1",
       "第二套卡的礼物不是这套卡的礼物。", nullptr},
      {"the same set twice", true, 11, 203, 11, 202, "card_theme_1", "第二套卡不能与第一套卡相同。",
       "card_theme_1"},
      {"two sets", true, 11, 203, 15, 201, nullptr, nullptr, nullptr},
  };
  const auto catalogue = test::SettingsCatalogue();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The test starts from NewCardSet, so only the five fields set below differ between cases.
    TCardSet record = NewCardSet();
    record.twoSets = c.twoSets;
    record.firstTheme = c.theme0;
    record.firstGift = c.gift0;
    record.secondTheme = c.theme1;
    record.secondGift = c.gift1;
    const auto problem = CheckCardSet(record, catalogue.get());
    // ASSERT ends the whole test on a wrong pass or fail, before problem is read.
    ASSERT_EQ(problem.has_value(), c.key != nullptr);
    if (problem) {
      EXPECT_EQ(problem->key, c.key);
      EXPECT_EQ(problem->message, c.message);
    }
    // Without a catalogue only what needs none is refused.
    const auto blind = CheckCardSet(record, nullptr);
    // A check that needs no catalogue still holds without one: choosing theme 11 twice is refused
    // with card_theme_1, because only the two themes are compared.
    ASSERT_EQ(blind.has_value(), c.keyWithoutCatalogue != nullptr);
    if (blind) {
      EXPECT_EQ(blind->key, c.keyWithoutCatalogue);
    }
  }
}

}  // namespace
}  // namespace vandri
