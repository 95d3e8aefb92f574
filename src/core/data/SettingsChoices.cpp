#include "core/data/SettingsChoices.h"

#include "core/data/CardViews.h"
#include "core/session/Charset.h"

namespace vandri {
namespace {

constexpr std::uint8_t kHiddenThemeType = 5;
constexpr std::size_t kGiftNameChars = 31;

}  // namespace

DropDown ThemeChoices(const CatalogueTables& catalogue) {
  DropDown choices;
  for (const TThemeInfo& theme : catalogue.theme) {
    if (theme.Type == kHiddenThemeType) continue;
    choices.Add(ThemeChoiceText(theme), std::to_string(theme.Id));
  }
  return choices;
}

std::string GiftChoiceText(const TGiftInfo& gift) {
  return CutToCharacters(gift.Name, kGiftNameChars) + "[" + std::to_string(gift.QQShow) + "]";
}

DropDown GiftChoices(const CatalogueTables& catalogue, const std::string& themeValue) {
  DropDown choices;
  for (const auto& pair : catalogue.theme_gift) {
    if (pair.caption != themeValue || pair.subItems.empty()) continue;
    const auto* gift = catalogue.gift.Find(pair.subItems.front());
    if (gift != nullptr) choices.Add(GiftChoiceText(gift->record), std::to_string(gift->record.Id));
  }
  return choices;
}

DropDown FriendChoices(const Table<NoRecord>& friends) {
  DropDown choices;
  for (const auto& row : friends) {
    const std::string nick = row.subItems.empty() ? std::string() : row.subItems.front();
    choices.Add("[" + row.caption + "]" + nick, row.caption);
  }
  return choices;
}

}  // namespace vandri
