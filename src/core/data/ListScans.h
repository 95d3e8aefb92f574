#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/data/NameBuffer.h"
#include "core/data/Records.h"
#include "core/data/Table.h"

namespace vandri {

// The GBK bytes a prop's and a gift's name may take; longer names are cut.
inline constexpr std::size_t kPropNameBytes = 20;
inline constexpr std::size_t kGiftNameBytes = 30;

// What `props.xml` lists, in list order, collected by either reader so that both fill the tables
// by the same rules: the names already cut and kept in the list's own buffer, and the drop-down
// UserProps (name + "[" + GeneralFloat(exp) + "]", standing for the decimal id).
struct PropList {
  std::vector<TPropInfo> props;
  NameBuffer names;
  DropDown choices;
  // Room for `count` props, for a reader that knows how many there may be.
  void Reserve(std::size_t count);
  // A prop with its name and experience as the list has them.
  void Add(TPropInfo prop, std::string_view name, std::string_view exp);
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
// Whether GeneralFloat(ExpValue(text)) is `text` itself: a plain decimal written as "%.15g"
// writes its value (no leading zero, no trailing zero after the point, at most 15 significant
// digits, at least 0.0001 and below 1e15 in size), whose nearest double rounds back to those
// digits.
bool ShownAsWritten(std::string_view text);

// `props.xml` and `gift.xml` read in one pass straight from their text, when it has the shape
// the game serves (as ScanCardCatalogue takes it), the names cut. False, with the lists
// untouched, for anything else, which the document reader then judges.
bool ScanProps(const std::string& text, PropList& props);
bool ScanGifts(const std::string& text, GiftLists& lists);

}  // namespace vandri
