#include "core/data/CardViews.h"

#include "core/data/XmlValues.h"
#include "core/session/Charset.h"

namespace vandri {
namespace {

constexpr std::size_t kPropNameChars = 21;

void EnsureSubItems(std::vector<std::string>& items, std::size_t count) {
  if (items.size() < count) items.resize(count);
}

// Fills name, theme name, ThemeId and Price from the catalogue; false when the card is unknown.
template <class Row>
bool FillFromCatalogue(Row& row, const GameTables& tables) {
  const auto* card = tables.card.FindId(row.record.CardId);
  if (card == nullptr) return false;
  row.subItems[0] = card->Name;
  row.record.ThemeId = card->ThemeId;
  row.record.Price = card->Price;
  if (const auto* theme = tables.theme.FindId(card->ThemeId)) row.subItems[1] = theme->Name;
  return true;
}

}  // namespace

void RefreshBoxRow(TableRow<TBoxSlot>& row, const GameTables& tables) {
  EnsureSubItems(row.subItems, 2);
  row.caption = std::to_string(row.record.Slot);
  if (row.record.CardId > 0 && FillFromCatalogue(row, tables)) return;
  row.record.ThemeId = 0;
  row.record.Price = 0;
  row.subItems[0].clear();
  row.subItems[1].clear();
}

void RefreshStoveRow(TableRow<TStoveSlot>& row, const GameTables& tables) {
  EnsureSubItems(row.subItems, 4);
  row.caption = std::to_string(row.record.Slot);
  if (row.record.CardId <= 0) {
    row.record.ThemeId = 0;
    row.record.OpUin.clear();
    for (std::string& text : row.subItems) text.clear();
    return;
  }
  FillFromCatalogue(row, tables);
  row.subItems[2] = FormatStamp(UnixToBeijing(row.record.Finish()));
  row.subItems[3] = row.record.OpUin;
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
  if (themeId == cardTheme0) return RowColour::kSkyBlue;
  if (themeId == cardTheme1) return RowColour::kYellow;
  return RowColour::kDefault;
}

std::string ThemeChoiceText(const TThemeInfo& theme) {
  return "[" + std::to_string(theme.Diff) + (theme.Type == 0 ? "星][发行]" : "星][历史]") +
         std::string(theme.Name);
}

}  // namespace vandri
