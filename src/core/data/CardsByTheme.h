#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/data/CatalogueTable.h"
#include "core/data/IdIndex.h"
#include "core/data/Records.h"

namespace vandri {

// The positions in the card table of each theme's cards, in catalogue order, in one flat array:
// a set's list is built without a walk through every card. Copies share the lists.
class CardsByTheme {
 public:
  // Made again from the cards as they are now.
  void Build(const CatalogueTable<TCardInfo>& cards);
  void Clear() { data_.reset(); }
  std::span<const std::uint32_t> Of(std::int32_t themeId) const;

 private:
  struct Data {
    IdIndex themes;                     // theme id to its group
    std::vector<std::uint32_t> starts;  // a group's first position in `positions`, and the end
    std::vector<std::uint32_t> positions;
  };
  std::shared_ptr<const Data> data_;
};

}  // namespace vandri
