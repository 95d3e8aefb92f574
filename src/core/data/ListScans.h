#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/data/NameBuffer.h"
#include "core/data/Records.h"

namespace vandri {

// The GBK bytes a prop's and a gift's name may take; longer names are cut.
inline constexpr std::size_t kPropNameBytes = 20;
inline constexpr std::size_t kGiftNameBytes = 30;

// What `props.xml` lists, in list order, collected by either reader so that both fill the tables
// by the same rules: the names already cut and kept in the list's own buffer.
struct PropList {
  std::vector<TPropInfo> props;
  NameBuffer names;
  void Add(TPropInfo prop, std::string_view name);
};

// What `gift.xml` lists: the gifts, and the theme each gift belongs to as the texts given.
struct GiftLists {
  std::vector<TGiftInfo> gifts;
  NameBuffer giftNames;
  std::vector<TThemeGift> themeGifts;
  NameBuffer pairTexts;
  void AddGift(TGiftInfo gift, std::string_view name);
  void AddPair(std::string_view themeId, std::string_view giftId);
};

// A prop's experience as FloatValue reads its text. A plain decimal ("-12.5") is read straight
// from the view, which gives the same double as strtod; anything else goes to strtod itself.
double ExpValue(std::string_view text);

// `props.xml` and `gift.xml` read in one pass straight from their text, when it has the shape
// the game serves (as ScanCardCatalogue takes it), the names cut. False, with the lists
// untouched, for anything else, which the document reader then judges.
bool ScanProps(const std::string& text, PropList& props);
bool ScanGifts(const std::string& text, GiftLists& lists);

}  // namespace vandri
