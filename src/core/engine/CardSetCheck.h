#pragma once

#include <optional>
#include <string>

#include "core/data/GameTables.h"
#include "core/settings/SettingsRecords.h"

namespace vandri {

// The first key of a card strategy record that cannot be played, and why, in the player's words.
struct CardSetProblem {
  std::string key;  // as the file spells it: "card_theme_0", "card_gift_1" ...
  std::string message;
};

// The rules the card strategy dialog and the terminal's settings share: a first set that the
// theme lists offer, with one of its own gifts; in two-set mode a second such set that is not
// the first again. Without a catalogue (null: it could not be read) only what needs none is
// checked: that each set in use and its gift are chosen at all, and the second is not the first.
std::optional<CardSetProblem> CheckCardSet(const TCardSet& record,
                                           const CatalogueTables* catalogue);

}  // namespace vandri
