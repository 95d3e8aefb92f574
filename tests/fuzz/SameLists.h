#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <tuple>

#include "core/data/GameTables.h"

namespace vandri::fuzz {

// Whether two reads of props or of gifts left the same records, field by field.
template <class Record, class Fields>
bool SameRecords(const CatalogueTable<Record>& a, const CatalogueTable<Record>& b, Fields fields) {
  return std::ranges::equal(
      a, b, [&](const Record& x, const Record& y) { return fields(x) == fields(y); });
}

inline bool SameProps(const GameTables& a, const GameTables& b) {
  // The bits of the experience: a "nan" read twice is the same value.
  const auto fields = [](const TPropInfo& p) {
    return std::make_tuple(p.Id, p.Name, p.Price, std::bit_cast<std::uint64_t>(p.Exp));
  };
  return SameRecords(a.props, b.props, fields) && a.UserProps.items == b.UserProps.items &&
         a.UserProps.values == b.UserProps.values && a.UserProps.selected == b.UserProps.selected;
}

inline bool SameGifts(const GameTables& a, const GameTables& b) {
  return std::ranges::equal(a.gift, b.gift) && std::ranges::equal(a.theme_gift, b.theme_gift);
}

}  // namespace vandri::fuzz
