/*
 * Row rules shared by the card views. They fill a box or stove row's theme and price from the
 * catalogue, move a card between box slots, and look up the names a row shows. They also format
 * cells, labels and theme choices, and pick a row's colour from its theme and the two chosen sets.
 */
#include "core/data/CardViews.h"

#include "core/data/XmlValues.h"
#include "core/session/Charset.h"

namespace vandri {
namespace {

// Counted in characters by CutToCharacters, so a name of two-byte characters is not cut
// mid-character.
constexpr std::size_t kPropNameChars = 21;

// An id of 0 or below is an empty slot and is never looked up. A card whose theme is missing still
// gives its own name, with an empty theme name.
CardNames NamesOf(std::int32_t cardId, const CatalogueTables& tables) {
  if (cardId <= 0) return {};
  const auto* card = tables.card.Find(cardId);
  if (card == nullptr) return {};
  const auto* theme = tables.theme.Find(card->ThemeId);
  return {card->Name, theme != nullptr ? theme->Name : std::string_view()};
}

}  // namespace

void RefreshBoxRow(TableRow<TBoxSlot>& row, const CatalogueTables& tables) {
  TBoxSlot& slot = row.record;
  // ThemeId and Price are always overwritten, with 0 for an empty slot or a card the catalogue
  // lacks.
  const auto* card = slot.CardId > 0 ? tables.card.Find(slot.CardId) : nullptr;
  slot.ThemeId = card != nullptr ? card->ThemeId : 0;
  slot.Price = card != nullptr ? card->Price : 0;
}

void RefreshStoveRow(TableRow<TStoveSlot>& row, const CatalogueTables& tables) {
  TStoveSlot& stove = row.record;
  // Price is left untouched here, so an empty position keeps the price it had.
  if (stove.CardId <= 0) {
    stove.ThemeId = 0;
    stove.OpUin.clear();
    stove.NamedCard = 0;
    return;
  }
  const auto* card = tables.card.Find(stove.CardId);
  // Returning early keeps NamedCard, ThemeId and Price from the last card the catalogue knew.
  if (card == nullptr) return;
  // StoveNames looks names up by NamedCard, not CardId, so a card missing from the catalogue shows
  // the previous card's names.
  stove.NamedCard = stove.CardId;
  stove.ThemeId = card->ThemeId;
  stove.Price = card->Price;
}

CardNames BoxNames(const TBoxSlot& slot, const CatalogueTables& tables) {
  return NamesOf(slot.CardId, tables);
}

// The copied ThemeId and Price are then recomputed from the catalogue for the destination. The
// source's Status, Unlock and CardId are zeroed, and its refresh sets ThemeId and Price to 0. Type
// is not cleared.
void MoveBoxCard(TableRow<TBoxSlot>& from, TableRow<TBoxSlot>& to, const CatalogueTables& tables) {
  to.record.Status = from.record.Status;
  to.record.Unlock = from.record.Unlock;
  to.record.CardId = from.record.CardId;
  to.record.Type = from.record.Type;
  to.record.ThemeId = from.record.ThemeId;
  to.record.Price = from.record.Price;
  RefreshBoxRow(to, tables);
  from.record.Status = 0;
  from.record.Unlock = 0;
  from.record.CardId = 0;
  RefreshBoxRow(from, tables);
  from.checked = false;
}

std::string CardName(std::int32_t cardId, const CatalogueTables& tables) {
  return std::string(NamesOf(cardId, tables).card);
}

std::string CardMark(std::int32_t cardId, const CatalogueTables& tables) {
  const std::string_view name = NamesOf(cardId, tables).card;
  // A card 1234 the catalogue lacks shows as "【1234】"; a known one shows its name.
  return "【" + (name.empty() ? std::to_string(cardId) : std::string(name)) + "】";
}

CardNames StoveNames(const TStoveSlot& stove, const CatalogueTables& tables) {
  return stove.CardId > 0 ? NamesOf(stove.NamedCard, tables) : CardNames{};
}

std::string StoveFinishText(const TStoveSlot& stove) {
  return stove.CardId > 0 ? FormatStamp(UnixToBeijing(stove.Finish())) : std::string();
}

// The theme name comes from the offer's own ThemeId, which may differ from the card's catalogue
// theme.
CardNames MarketNames(const TMarketCard& offer, const CatalogueTables& tables) {
  if (offer.CardId <= 0) return {};
  const auto* card = tables.card.Find(offer.CardId);
  if (card == nullptr) return {};
  const auto* theme = tables.theme.Find(offer.ThemeId);
  return {card->Name, theme != nullptr ? theme->Name : std::string_view()};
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

std::string ProgressCellText(const TCardProgress& r, int column) {
  switch (column) {
    case 0:
      return std::to_string(r.Id);
    case 1:
      return r.Name;
    case 2:
      return std::to_string(r.Stored);
    case 3:
      return std::to_string(r.Refining);
    case 4:
      return std::to_string(r.From1);
    case 5:
      return std::to_string(r.From2);
    case 6:
      return std::to_string(r.From3);
    case 7:
      return std::to_string(r.Need);
    case 8:
      return std::to_string(r.Have);
    default:
      return {};
  }
}

RowColour ColourFor(std::int32_t themeId, std::int32_t cardTheme0, std::int32_t cardTheme1) {
  // An empty slot and a set not chosen belong to no set.
  if (themeId == 0) return RowColour::kDefault;
  if (themeId == cardTheme0) return RowColour::kSkyBlue;
  if (themeId == cardTheme1) return RowColour::kYellow;
  return RowColour::kDefault;
}

std::string ThemeChoiceText(const TThemeInfo& theme) {
  // Type 0 reads as 发行 and any other value as 历史. For example, Diff 3 and Type 1 give "[3星][历史]"
  // followed by the name.
  return "[" + std::to_string(theme.Diff) + (theme.Type == 0 ? "星][发行]" : "星][历史]") +
         std::string(theme.Name);
}

std::string ChanceText(const PlayerValues& player) {
  return PlayerNumberText(player.UserRandChance);
}

std::string PlayerNumberText(const std::optional<std::int32_t>& value) {
  return value ? std::to_string(*value) : std::string();
}

std::string PlayerStampText(const std::optional<BeijingTime>& time) {
  return time ? FormatStamp(*time) : std::string();
}

}  // namespace vandri
