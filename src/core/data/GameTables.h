#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/data/Records.h"
#include "core/data/Table.h"

namespace vandri {

// The catalogues: read once when the engine starts and shared, unchanged, by every snapshot
// published after that read.
struct CatalogueTables {
  Table<TCardInfo> card;
  Table<TThemeInfo> theme;
  Table<TCombInfo> Comb;
  Table<TPropInfo> props;
  Table<TGiftInfo> gift;
  Table<NoRecord> theme_gift;
  // The positions in `card` of each theme's cards, in catalogue order, kept with the catalogue
  // so that a set's list is built without a walk through every card.
  std::unordered_map<std::int32_t, std::vector<std::size_t>> cardsByTheme;
};

// Every table of the game that the engine keeps and the fronts show, by the names the views
// have in the window.
struct GameTables : CatalogueTables {
  Table<NoRecord> User;
  Table<TBoxSlot> changebox;
  Table<TBoxSlot> storebox;
  Table<TStoveSlot> stovebox;
  Table<TMarketCard> ShopCard1;
  Table<TMarketCard> ShopCard2;
  Table<TCardProgress> Card_1;
  Table<TCardProgress> Card_2;
  DropDown UserProps;
  DropDown Friend;
  PlayerValues player;
};

}  // namespace vandri
