#include "core/data/CardViews.h"

#include "core/data/XmlValues.h"
#include "core/session/Charset.h"

namespace vandri {
namespace {

constexpr std::size_t kPropNameChars = 21;

void EnsureSubItems(std::vector<std::string>& items, std::size_t count) {
  if (items.size() < count) items.resize(count);
}

CardNames NamesOf(std::int32_t cardId, const CatalogueTables& tables) {
  if (cardId <= 0) return {};
  const auto* card = tables.card.FindId(cardId);
  if (card == nullptr) return {};
  const auto* theme = tables.theme.FindId(card->ThemeId);
  return {card->Name, theme != nullptr ? theme->Name : std::string_view()};
}

}  // namespace

void RefreshBoxRow(TableRow<TBoxSlot>& row, const CatalogueTables& tables) {
  TBoxSlot& slot = row.record;
  const auto* card = slot.CardId > 0 ? tables.card.FindId(slot.CardId) : nullptr;
  slot.ThemeId = card != nullptr ? card->ThemeId : 0;
  slot.Price = card != nullptr ? card->Price : 0;
}

void RefreshStoveRow(TableRow<TStoveSlot>& row, const CatalogueTables& tables) {
  TStoveSlot& stove = row.record;
  if (stove.CardId <= 0) {
    stove.ThemeId = 0;
    stove.OpUin.clear();
    stove.NamedCard = 0;
    return;
  }
  const auto* card = tables.card.FindId(stove.CardId);
  if (card == nullptr) return;
  stove.NamedCard = stove.CardId;
  stove.ThemeId = card->ThemeId;
  stove.Price = card->Price;
}

CardNames BoxNames(const TBoxSlot& slot, const CatalogueTables& tables) {
  return NamesOf(slot.CardId, tables);
}

std::string CardName(std::int32_t cardId, const CatalogueTables& tables) {
  return std::string(NamesOf(cardId, tables).card);
}

CardNames StoveNames(const TStoveSlot& stove, const CatalogueTables& tables) {
  return stove.CardId > 0 ? NamesOf(stove.NamedCard, tables) : CardNames{};
}

std::string StoveFinishText(const TStoveSlot& stove) {
  return stove.CardId > 0 ? FormatStamp(UnixToBeijing(stove.Finish())) : std::string();
}

void RefreshMarketRow(TableRow<TMarketCard>& row, const GameTables& tables) {
  EnsureSubItems(row.subItems, 2);
  if (row.record.CardId <= 0) return;
  const auto* card = tables.card.FindId(row.record.CardId);
  if (card == nullptr) return;
  row.subItems[0] = card->Name;
  if (const auto* theme = tables.theme.FindId(row.record.ThemeId)) row.subItems[1] = theme->Name;
}

std::string PropCellText(const TPropInfo& prop, int column) {
  switch (column) {
    case 0:
      return std::to_string(prop.Id);
    case 1:
      return CutToCharacters(prop.Name, kPropNameChars);
    case 2:
      return std::to_string(prop.Price);
    case 3:
      return GeneralFloat(prop.Exp);
    default:
      return {};
  }
}

std::vector<std::string> ProgressRowTexts(const TCardProgress& r) {
  return {r.Name,
          std::to_string(r.Stored),
          std::to_string(r.Refining),
          std::to_string(r.From1),
          std::to_string(r.From2),
          std::to_string(r.From3),
          std::to_string(r.Need),
          std::to_string(r.Have)};
}

RowColour ColourFor(std::int32_t themeId, std::int32_t cardTheme0, std::int32_t cardTheme1) {
  // An empty slot and a set not chosen belong to no set.
  if (themeId == 0) return RowColour::kDefault;
  if (themeId == cardTheme0) return RowColour::kSkyBlue;
  if (themeId == cardTheme1) return RowColour::kYellow;
  return RowColour::kDefault;
}

std::string ThemeChoiceText(const TThemeInfo& theme) {
  return "[" + std::to_string(theme.Diff) + (theme.Type == 0 ? "星][发行]" : "星][历史]") +
         std::string(theme.Name);
}

std::string ChanceText(const PlayerValues& player) {
  return player.UserRandChance ? std::to_string(*player.UserRandChance) : std::string();
}

}  // namespace vandri
