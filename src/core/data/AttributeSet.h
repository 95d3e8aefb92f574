#pragma once

#include <array>
#include <cstddef>
#include <pugixml.hpp>
#include <string_view>

namespace vandri {

// The attributes of one element that a reader takes, found in one walk over the element's
// attributes rather than one walk per name. Each name gets the first attribute of that name, as
// node.attribute(name) finds it, or a null attribute.
template <std::size_t N>
class AttributeSet {
 public:
  AttributeSet(const pugi::xml_node& node, const std::array<std::string_view, N>& names) {
    // The game writes them in the order the reader lists them: the next name is tried first.
    std::size_t next = 0;
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
      const char* name = a.name();
      const std::size_t k = next < N && Is(name, names[next]) ? next : Position(names, name);
      if (k == N || found_[k]) continue;
      found_[k] = a;
      next = k + 1;
    }
  }

  const pugi::xml_attribute& operator[](std::size_t i) const { return found_[i]; }

 private:
  // Whether the document's name (NUL-terminated) is `wanted`, read no further than needed.
  static bool Is(const char* name, std::string_view wanted) {
    for (const char ch : wanted) {
      if (*name++ != ch) return false;
    }
    return *name == '\0';
  }
  static std::size_t Position(const std::array<std::string_view, N>& names, const char* name) {
    for (std::size_t k = 0; k < N; ++k) {
      if (Is(name, names[k])) return k;
    }
    return N;
  }

  std::array<pugi::xml_attribute, N> found_{};
};

}  // namespace vandri
