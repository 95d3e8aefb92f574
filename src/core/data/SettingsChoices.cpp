/*
 * Builds the drop-down entries of the card strategy dialog from the catalogue and friend tables,
 * and checks whether a theme or gift id is among them. Theme and gift values are decimal ids
 * written by std::to_string, and friend values are the Uin text, so the Offers checks rebuild the
 * same list and compare values as text. A gift joins its theme through theme_gift rows, and its id
 * text must be in canonical decimal to be found.
 */
#include "core/data/SettingsChoices.h"

#include <algorithm>
#include <charconv>

#include "core/data/CardViews.h"
#include "core/session/Charset.h"
#include "core/session/GameFacts.h"

namespace vandri {
namespace {

constexpr std::size_t kGiftNameChars = 31;

// A linear scan comparing text: 7 matches "7" but never "07", which works because every list here
// writes its ids with to_string.
bool Holds(const DropDown& choices, std::int32_t id) {
  const std::string value = std::to_string(id);
  return std::find(choices.values.begin(), choices.values.end(), value) != choices.values.end();
}

}  // namespace

bool OffersTheme(const CatalogueTables& catalogue, std::int32_t theme) {
  return Holds(ThemeChoices(catalogue), theme);
}

bool OffersGift(const CatalogueTables& catalogue, std::int32_t theme, std::int32_t gift) {
  // Builds the theme's whole gift list on each call, so a theme with no theme_gift rows offers no
  // gift.
  return Holds(GiftChoices(catalogue, std::to_string(theme)), gift);
}

DropDown ThemeChoices(const CatalogueTables& catalogue) {
  DropDown choices;
  for (const TThemeInfo& theme : catalogue.theme) {
    // Themes of this type get no entry, so OffersTheme also answers false for them.
    if (theme.Type == game::kUncollectableThemeType) continue;
    choices.Add(ThemeChoiceText(theme), std::to_string(theme.Id));
  }
  return choices;
}

std::string GiftChoiceText(const TGiftInfo& gift) {
  return CutToCharacters(gift.Name, kGiftNameChars) + "[" + std::to_string(gift.QQShow) + "]";
}

const TGiftInfo* GiftByIdText(const CatalogueTable<TGiftInfo>& gifts, std::string_view idText) {
  std::int32_t id = 0;
  const char* const end = idText.data() + idText.size();
  const auto [stop, error] = std::from_chars(idText.data(), end, id);
  if (idText.empty() || error != std::errc() || stop != end) return nullptr;
  // Only the one way of writing the id: no leading zeros, no "-0".
  char written[16];
  const auto [writtenEnd, writeError] = std::to_chars(written, written + sizeof written, id);
  // Example: "03" parses to 3, which writes back as "3" and so is refused. "+3" and "3a" already
  // fail the parse above.
  if (std::string_view(written, writtenEnd - written) != idText) return nullptr;
  return gifts.Find(id);
}

DropDown GiftChoices(const CatalogueTables& catalogue, const std::string& themeValue) {
  DropDown choices;
  for (const TThemeGift& pair : catalogue.theme_gift) {
    // A text comparison: a theme_gift row whose ThemeId is not written exactly as to_string writes
    // the theme id is skipped.
    if (pair.ThemeId != themeValue) continue;
    const TGiftInfo* gift = GiftByIdText(catalogue.gift, pair.GiftId);
    if (gift != nullptr) choices.Add(GiftChoiceText(*gift), std::to_string(gift->Id));
  }
  return choices;
}

std::string FriendChoiceText(const TFriend& friendRecord) {
  return "[" + friendRecord.Uin + "]" + friendRecord.Nick;
}

DropDown FriendChoices(const Table<TFriend>& friends) {
  DropDown choices;
  for (const auto& row : friends) choices.Add(FriendChoiceText(row.record), row.record.Uin);
  return choices;
}

}  // namespace vandri
