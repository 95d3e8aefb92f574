#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "core/data/AnswerTree.h"

namespace vandri {

// The attributes of one element that a reader takes, found in one walk over the element's
// attributes rather than one walk per name. Each name gets the value of the first attribute so
// named, or none.
template <std::size_t N>
class AttributeSet {
 public:
  AttributeSet(const AnswerNode& node, const std::array<std::string_view, N>& names) {
    // The game writes them in the order the reader lists them: the next name is tried first.
    std::size_t next = 0;
    for (const AnswerTree::Attribute& a : node.Attributes()) {
      const std::size_t k = next < N && Same(names[next], a.name) ? next : Position(names, a.name);
      if (k == N || found_[k]) continue;
      found_[k] = a.value;
      next = k + 1;
    }
  }

  const std::optional<std::string_view>& operator[](std::size_t i) const { return found_[i]; }

 private:
  // The names are a few letters: compared in place rather than through a call.
  static bool Same(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (a[i] != b[i]) return false;
    }
    return true;
  }
  static std::size_t Position(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::size_t k = 0; k < N; ++k) {
      if (Same(names[k], name)) return k;
    }
    return N;
  }

  std::array<std::optional<std::string_view>, N> found_{};
};

}  // namespace vandri
