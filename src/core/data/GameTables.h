#pragma once

#include "core/data/CardsByTheme.h"
#include "core/data/CatalogueTable.h"
#include "core/data/Records.h"
#include "core/data/Table.h"

namespace vandri {

// The catalogues: read once when the engine starts and shared, unchanged, by every snapshot
// published after that read.
struct CatalogueTables {
  CatalogueTable<TCardInfo> card;
  CatalogueTable<TThemeInfo> theme;
  CatalogueTable<TCombInfo> Comb;
  CatalogueTable<TPropInfo> props;
  CatalogueTable<TGiftInfo> gift;
  CatalogueTable<TThemeGift> theme_gift;
  // Kept with the catalogue: made again whenever `card` is.
  CardsByTheme cardsByTheme;
};

// Every table of the game that the engine keeps and the fronts show, by the names the views
// have in the window.
struct GameTables : CatalogueTables {
  Table<TFriend> User;
  Table<TBoxSlot> changebox;
  Table<TBoxSlot> storebox;
  Table<TStoveSlot> stovebox;
  Table<TMarketCard> ShopCard1;
  Table<TMarketCard> ShopCard2;
  Table<TCardProgress> Card_1;
  Table<TCardProgress> Card_2;
  DropDown UserProps;
  PlayerValues player;
};

}  // namespace vandri
