#include "core/data/CardsByTheme.h"

namespace vandri {

void CardsByTheme::Build(const CatalogueTable<TCardInfo>& cards) {
  auto data = std::make_shared<Data>();
  // Counted first, so that the lists are laid out once at their final sizes.
  // A theme's cards mostly follow one another: the group of the card before is tried first.
  std::vector<std::uint32_t> counts;
  std::vector<std::uint32_t> groups(cards.Size());
  std::int32_t lastTheme = 0;
  std::uint32_t group = IdIndex::kNone;
  std::size_t i = 0;
  for (const TCardInfo& card : cards) {
    if (group == IdIndex::kNone || card.ThemeId != lastTheme) {
      lastTheme = card.ThemeId;
      group = data->themes.Find(card.ThemeId);
      if (group == IdIndex::kNone) {
        group = static_cast<std::uint32_t>(counts.size());
        data->themes.Insert(card.ThemeId, group);
        counts.push_back(0);
      }
    }
    ++counts[group];
    groups[i++] = group;
  }
  data->starts.resize(counts.size() + 1);
  for (std::size_t g = 0; g < counts.size(); ++g) {
    data->starts[g + 1] = data->starts[g] + counts[g];
  }
  data->positions.resize(cards.Size());
  std::vector<std::uint32_t> next(data->starts.begin(), data->starts.end() - 1);
  for (std::uint32_t position = 0; position < groups.size(); ++position) {
    data->positions[next[groups[position]]++] = position;
  }
  data_ = std::move(data);
}

std::span<const std::uint32_t> CardsByTheme::Of(std::int32_t themeId) const {
  if (!data_) return {};
  const std::uint32_t group = data_->themes.Find(themeId);
  if (group == IdIndex::kNone) return {};
  return std::span<const std::uint32_t>(data_->positions)
      .subspan(data_->starts[group], data_->starts[group + 1] - data_->starts[group]);
}

}  // namespace vandri
