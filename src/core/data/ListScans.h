#pragma once

#include <cstddef>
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

// The GBK bytes a prop's and a gift's name may take; longer names are cut.
inline constexpr std::size_t kPropNameBytes = 20;
inline constexpr std::size_t kGiftNameBytes = 30;

// `props.xml` and `gift.xml` read in one pass straight from their text, when it has the shape
// the game serves (as ScanCardCatalogue takes it), the names cut. False, with the lists
// untouched, for anything else, which the document reader then judges.
bool ScanProps(const std::string& text, std::vector<TPropInfo>& props);
bool ScanGifts(const std::string& text, GiftLists& lists);

}  // namespace vandri
