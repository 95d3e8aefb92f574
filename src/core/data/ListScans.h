#pragma once

#include <string>
#include <vector>

#include "core/data/Records.h"

namespace vandri {

// What `gift.xml` lists: the gifts, and the theme each gift belongs to, both as the texts given.
struct ThemeGift {
  std::string themeId;
  std::string giftId;
};
struct GiftLists {
  std::vector<TGiftInfo> gifts;
  std::vector<ThemeGift> themeGifts;
};

// `props.xml` and `gift.xml` read in one pass straight from their text, when it has the shape
// the game serves (as ScanCardCatalogue takes it). The records carry the names as the list
// writes them, not yet cut. False, with the lists untouched, for anything else, which the
// document reader then judges.
bool ScanProps(const std::string& text, std::vector<TPropInfo>& props);
bool ScanGifts(const std::string& text, GiftLists& lists);

}  // namespace vandri
