#pragma once

#include <array>
#include <cstddef>
#include <pugixml.hpp>
#include <string_view>

namespace vandri {

// The attributes of one element that a reader takes, found in one walk over the element's
// attributes rather than one walk per name. Each name gets the first attribute so named, or a
// null attribute.
template <std::size_t N>
class AttributeSet {
 public:
  AttributeSet(const pugi::xml_node& node, const std::array<std::string_view, N>& names) {
    // The game writes them in the order the reader lists them: the next name is tried first.
    std::size_t next = 0;
    for (const pugi::xml_attribute a : node.attributes()) {
      const char* const name = a.name();
      const std::size_t k = next < N && Same(names[next], name) ? next : Position(names, name);
      if (k == N || found_[k]) continue;
      found_[k] = a;
      next = k + 1;
    }
  }

  const pugi::xml_attribute& operator[](std::size_t i) const { return found_[i]; }

 private:
  // The names are a few letters: compared in place, without measuring the attribute's first.
  static bool Same(std::string_view a, const char* b) {
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (a[i] != b[i]) return false;  // also at b's end, as no name holds a NUL
    }
    return b[a.size()] == '\0';
  }
  static std::size_t Position(const std::array<std::string_view, N>& names, const char* name) {
    for (std::size_t k = 0; k < N; ++k) {
      if (Same(names[k], name)) return k;
    }
    return N;
  }

  std::array<pugi::xml_attribute, N> found_{};
};

}  // namespace vandri
