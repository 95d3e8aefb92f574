#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/data/GameTables.h"
#include "core/session/Clock.h"

namespace vandri {

// The row rules of the card views, as plain functions the engine and the window's models share.

// A box row: the card's name and theme name from the catalogue, with its ThemeId and Price;
// an empty slot or a card the catalogue lacks leaves the row blank with ThemeId and Price 0.
void RefreshBoxRow(TableRow<TBoxSlot>& row, const GameTables& tables);
// A stove row: names as for a box row, except that a card the catalogue lacks keeps them; a
// card always shows its finish time and the other player's number.
void RefreshStoveRow(TableRow<TStoveSlot>& row, const GameTables& tables);
// A market row: the card's name and its own theme's name, when the catalogue has them.
void RefreshMarketRow(TableRow<TMarketCard>& row, const GameTables& tables);
// What a props row shows in a column: id, name (21 characters at most), price, experience; ""
// past the last.
std::string PropCellText(const TPropInfo& prop, int column);
// The texts of a progress row after its caption, in column order.
std::vector<std::string> ProgressRowTexts(const TCardProgress& row);

// The background of a box, stove or market row: sky blue for the first set, yellow for the
// second, none otherwise. Values are compared as they are, so an empty slot (theme 0) is
// coloured while a set is 0, and the first set wins when both are the same theme.
enum class RowColour { kDefault, kSkyBlue, kYellow };
RowColour ColourFor(std::int32_t themeId, std::int32_t cardTheme0, std::int32_t cardTheme1);
inline constexpr std::uint32_t kSkyBlueRgb = 0xA6CAF0;
inline constexpr std::uint32_t kYellowRgb = 0xFFFF00;

// The theme as the card strategy dialog offers it: "[3星][发行]名" or "[3星][历史]名".
std::string ThemeChoiceText(const TThemeInfo& theme);

}  // namespace vandri
