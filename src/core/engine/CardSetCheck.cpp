/*
 * Checks a card strategy record set by set. CheckSet tests one set's theme and only then its gift,
 * against the catalogue's offers when there is one, and otherwise only that neither is 0.
 * CheckCardSet runs it on the first set and, in two-set mode, on the second, and last refuses a
 * second theme equal to the first. The first failing test wins, and the problem carries that set's
 * key and message from its SetKeys table.
 */
#include "core/engine/CardSetCheck.h"

#include "core/data/SettingsChoices.h"

namespace vandri {
namespace {

// The record keys and the player's messages of one set, so that a single CheckSet serves both
// sets.
struct SetKeys {
  const char* themeKey;
  const char* giftKey;
  const char* noTheme;
  const char* unknownTheme;
  const char* noGift;
  const char* foreignGift;
};

constexpr SetKeys kFirst{"card_theme_0",           "card_gift_0",
                         "请选择第一套卡的风格。", "第一套卡的风格不在卡片目录中。",
                         "请选择第一套卡的礼物。", "第一套卡的礼物不是这套卡的礼物。"};
constexpr SetKeys kSecond{"card_theme_1",           "card_gift_1",
                          "请选择第二套卡的风格。", "第二套卡的风格不在卡片目录中。",
                          "请选择第二套卡的礼物。", "第二套卡的礼物不是这套卡的礼物。"};

// Theme and gift 0 are what a record holds before anything was chosen; the catalogue, when there
// is one, has the last word on every other id.
std::optional<CardSetProblem> CheckSet(const SetKeys& keys, std::int32_t theme, std::int32_t gift,
                                       const CatalogueTables* catalogue) {
  // When a catalogue refuses theme 0, the message is still the not-chosen one rather than the
  // unknown-theme one.
  if (catalogue != nullptr ? !OffersTheme(*catalogue, theme) : theme == 0) {
    return CardSetProblem{keys.themeKey, theme == 0 ? keys.noTheme : keys.unknownTheme};
  }
  // The gift is judged against the theme that just passed, so a gift offered only by another theme
  // fails.
  if (catalogue != nullptr ? !OffersGift(*catalogue, theme, gift) : gift == 0) {
    return CardSetProblem{keys.giftKey, gift == 0 ? keys.noGift : keys.foreignGift};
  }
  return std::nullopt;
}

}  // namespace

std::optional<CardSetProblem> CheckCardSet(const TCardSet& record,
                                           const CatalogueTables* catalogue) {
  if (auto problem = CheckSet(kFirst, record.firstTheme, record.firstGift, catalogue)) {
    return problem;
  }
  // In one-set mode the second set's fields are never looked at, whatever they hold.
  if (!record.twoSets) return std::nullopt;
  if (auto problem = CheckSet(kSecond, record.secondTheme, record.secondGift, catalogue)) {
    return problem;
  }
  // Two themes that each pass on their own are still refused when they are equal.
  if (record.secondTheme == record.firstTheme) {
    return CardSetProblem{kSecond.themeKey, "第二套卡不能与第一套卡相同。"};
  }
  return std::nullopt;
}

}  // namespace vandri
