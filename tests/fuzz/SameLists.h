#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <tuple>

#include "core/data/GameTables.h"

namespace vandri::fuzz {

// Whether two reads of props or of gifts left the same rows, field by field.
template <class Record, class Fields>
bool SameRows(const Table<Record>& a, const Table<Record>& b, Fields fields) {
  return std::ranges::equal(a, b, [&](const auto& x, const auto& y) {
    return std::tie(x.caption, x.subItems, x.checked) ==
               std::tie(y.caption, y.subItems, y.checked) &&
           fields(x.record) == fields(y.record);
  });
}

inline bool SameProps(const GameTables& a, const GameTables& b) {
  // The bits of the experience: a "nan" read twice is the same value.
  const auto fields = [](const TPropInfo& p) {
    return std::make_tuple(p.Id, p.Name, p.Price, std::bit_cast<std::uint64_t>(p.Exp));
  };
  return SameRows(a.props, b.props, fields) && a.UserProps.items == b.UserProps.items &&
         a.UserProps.values == b.UserProps.values && a.UserProps.selected == b.UserProps.selected;
}

inline bool SameGifts(const GameTables& a, const GameTables& b) {
  const auto gift = [](const TGiftInfo& g) { return std::make_tuple(g.Id, g.Name, g.QQShow); };
  const auto none = [](const NoRecord&) { return 0; };
  return SameRows(a.gift, b.gift, gift) && SameRows(a.theme_gift, b.theme_gift, none);
}

}  // namespace vandri::fuzz
