#include "core/engine/Planning.h"

#include <array>

namespace vandri {
namespace {

std::array<std::int32_t, 3> Held(const TCardProgress& r) {
  return {r.From1Stored + r.From1Refining, r.From2Stored + r.From2Refining,
          r.From3Stored + r.From3Refining};
}

bool AllStored(const TCardProgress& r) {
  return r.From1Stored > 0 && r.From2Stored > 0 && r.From3Stored > 0;
}

// The first source, in the order 1, 2, 3, that is held nowhere.
std::optional<std::int32_t> FirstMissingSource(const TCardProgress& r) {
  const auto held = Held(r);
  const std::array<std::int32_t, 3> sources{r.From1, r.From2, r.From3};
  for (std::size_t i = 0; i < 3; ++i) {
    if (held[i] <= 0) return sources[i];
  }
  return std::nullopt;
}

}  // namespace

PlanStep WalkList(const Table<TCardProgress>& list) {
  const std::size_t rows = list.Size();
  // Each turn either moves on or jumps to a source; a walk longer than this goes round in a
  // circle of recipes.
  const std::size_t maxTurns = rows * (rows + 1) + 1;
  std::size_t p = 0;
  for (std::size_t turn = 0; turn < maxTurns && p < rows; ++turn) {
    const TCardProgress& r = list.At(p).record;
    std::optional<std::int32_t> source;
    if (r.Have >= r.Need) {
      if (r.Price <= 10 || !FirstMissingSource(r)) {
        ++p;
        continue;
      }
      source = FirstMissingSource(r);
    } else if (AllStored(r)) {
      return {PlanStep::Kind::kRefine, r.Id};
    } else if (!(source = FirstMissingSource(r))) {
      ++p;  // every source is held, one of them only in a stove: look further
      continue;
    }
    const auto* s = list.FindId(*source);
    if (s == nullptr) return {};
    if (s->record.Price == 10) return {PlanStep::Kind::kBuy, s->record.Id};
    p = static_cast<std::size_t>(list.IndexOf(s->caption));
  }
  return {};
}

std::optional<std::int32_t> RefineScan(const Table<TCardProgress>& list) {
  for (const auto& row : list) {
    const TCardProgress& r = row.record;
    if (r.Need > r.Have && r.Price > 10 && AllStored(r)) return r.Id;
  }
  return std::nullopt;
}

}  // namespace vandri
