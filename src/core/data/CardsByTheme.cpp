#include "core/data/CardsByTheme.h"

namespace vandri {

void CardsByTheme::Build(const CatalogueTable<TCardInfo>& cards) {
  auto data = std::make_shared<Data>();
  // Counted first, so that the lists are laid out once at their final sizes.
  std::vector<std::uint32_t> counts;
  for (const TCardInfo& card : cards) {
    std::uint32_t group = data->themes.Find(card.ThemeId);
    if (group == IdIndex::kNone) {
      group = static_cast<std::uint32_t>(counts.size());
      data->themes.Insert(card.ThemeId, group);
      counts.push_back(0);
    }
    ++counts[group];
  }
  data->starts.resize(counts.size() + 1);
  for (std::size_t g = 0; g < counts.size(); ++g) {
    data->starts[g + 1] = data->starts[g] + counts[g];
  }
  data->positions.resize(cards.Size());
  std::vector<std::uint32_t> next(data->starts.begin(), data->starts.end() - 1);
  std::uint32_t position = 0;
  for (const TCardInfo& card : cards) {
    data->positions[next[data->themes.Find(card.ThemeId)]++] = position++;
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
