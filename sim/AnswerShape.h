#pragma once

// The shapes the practice server writes its XML in. The game fixes the element and attribute
// names a client reads, and a few attributes by position; it leaves open the root's name, the
// order of the other attributes, attributes no client reads, blanks between elements, the
// quotes, the declaration and some element names. A second shape makes other choices there than
// the first, so that a client that plays against both depends on none of them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

enum class AnswerShape {
  kPlain,   // compact, double quotes, a declaration, attributes in the order written
  kVaried,  // other names, shuffled attributes, extra attributes, indented, single quotes
};

std::optional<AnswerShape> ShapeByName(std::string_view name);
std::string ShapeName(AnswerShape shape);
std::vector<std::string> ShapeNames();

}  // namespace sim
