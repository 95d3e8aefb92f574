#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/data/GameTables.h"
#include "core/session/Clock.h"

namespace vandri {

// The row rules of the card views, as plain functions the engine and the window's models share.

// A box slot: ThemeId and Price from the catalogue; an empty slot or a card the catalogue lacks
// gets 0 for both.
void RefreshBoxRow(TableRow<TBoxSlot>& row, const CatalogueTables& tables);
// A stove position: as a box slot, except that a card the catalogue lacks keeps the theme, the
// price and the names shown before; an empty position clears the theme and the other player's
// number and keeps its price.
void RefreshStoveRow(TableRow<TStoveSlot>& row, const CatalogueTables& tables);
// A card moved between two box slots: the destination takes it with its state, the source is
// left empty and unticked.
void MoveBoxCard(TableRow<TBoxSlot>& from, TableRow<TBoxSlot>& to, const CatalogueTables& tables);

// What a box or stove row shows of its card, as views into the catalogue; empty where the row
// shows none.
struct CardNames {
  std::string_view card;
  std::string_view theme;
};
CardNames BoxNames(const TBoxSlot& slot, const CatalogueTables& tables);
CardNames StoveNames(const TStoveSlot& stove, const CatalogueTables& tables);
// The finish time a stove row shows: the Beijing time of BTime + LockTime; empty for an empty
// position.
std::string StoveFinishText(const TStoveSlot& stove);
// The name of a card as the catalogue has it; empty for a card it lacks.
std::string CardName(std::int32_t cardId, const CatalogueTables& tables);
// A card as a log line or a plan names it between 【】: by the catalogue's name, or by its id
// when the catalogue lacks it (not read, or older than the game), so the line still says which.
std::string CardMark(std::int32_t cardId, const CatalogueTables& tables);

// A market offer: the card's name and the offer's own theme's name, when the catalogue has the
// card.
CardNames MarketNames(const TMarketCard& offer, const CatalogueTables& tables);
// What a props row shows in a column: id, name (21 characters at most), price, experience; ""
// past the last.
std::string PropCellText(const TPropInfo& prop, int column);
// The chances as the player label shows them: empty until the main page is read.
std::string ChanceText(const PlayerValues& player);
// A player value as its label shows it: decimal, or empty while there is none.
std::string PlayerNumberText(const std::optional<std::int32_t>& value);
// A player time as its label shows it: "yyyy/mm/dd hh:nn:ss", or empty while there is none.
std::string PlayerStampText(const std::optional<BeijingTime>& time);
// What a progress row shows in a column: id, name, stored, refining, the three sources, need,
// have; "" past the last.
std::string ProgressCellText(const TCardProgress& row, int column);

// The background of a box, stove or market row: sky blue for the first set, yellow for the
// second, none otherwise; an empty slot (theme 0) is never coloured, so a set of 0 colours
// nothing. The first set wins when both are the same theme.
enum class RowColour { kDefault, kSkyBlue, kYellow };
RowColour ColourFor(std::int32_t themeId, std::int32_t cardTheme0, std::int32_t cardTheme1);
inline constexpr std::uint32_t kSkyBlueRgb = 0xA6CAF0;
inline constexpr std::uint32_t kYellowRgb = 0xFFFF00;

// The theme as the card strategy dialog offers it: "[3星][发行]名" or "[3星][历史]名".
std::string ThemeChoiceText(const TThemeInfo& theme);

}  // namespace vandri
