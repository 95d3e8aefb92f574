/*
 * Maps each AnswerShape to its name and back through the single kNames table, and lists the names
 * in table order; an unknown name gives no shape.
 */
#include "AnswerShape.h"

#include <utility>

namespace sim {
namespace {

constexpr std::pair<AnswerShape, const char*> kNames[] = {{AnswerShape::kPlain, "plain"},
                                                          {AnswerShape::kVaried, "varied"}};

}  // namespace

std::optional<AnswerShape> ShapeByName(std::string_view name) {
  for (const auto& [shape, shapeName] : kNames) {
    if (name == shapeName) return shape;
  }
  return std::nullopt;
}

std::string ShapeName(AnswerShape shape) {
  for (const auto& [known, name] : kNames) {
    if (known == shape) return name;
  }
  // A shape missing from the table falls back to the plain shape's name.
  return "plain";
}

std::vector<std::string> ShapeNames() {
  std::vector<std::string> names;
  for (const auto& entry : kNames) names.emplace_back(entry.second);
  return names;
}

}  // namespace sim
