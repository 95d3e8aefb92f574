#pragma once

#include <cstdint>
#include <map>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "AnswerShape.h"

namespace sim {

// One XML document as the server writes it: built once, written in either shape. The builder
// marks what the varied shape may change; the plain shape writes the document as built.
class ShapedXml {
 public:
  ShapedXml(const char* root, const char* variedRoot);
  ShapedXml(const ShapedXml&) = delete;
  ShapedXml& operator=(const ShapedXml&) = delete;

  pugi::xml_node Root() const { return root_; }
  // The element's name in the varied shape: one the game leaves open.
  void Rename(pugi::xml_node element, const char* variedName);
  // The attribute keeps its place among the element's attributes in every shape: the client
  // reads it by position.
  void Pin(pugi::xml_node element, const char* attribute);
  // An attribute that only the varied shape writes, one that no client reads.
  void Extra(pugi::xml_node element, const char* name, std::string value);

  // The document's text; the varied shape's attribute order follows from `seed`. Writes once:
  // the varied shape changes the document.
  std::string Text(AnswerShape shape, std::uint64_t seed);

 private:
  void Shuffle(std::uint64_t seed);

  pugi::xml_document doc_;
  pugi::xml_node root_;
  std::vector<std::pair<pugi::xml_node, std::string>> renames_;
  std::map<pugi::xml_node, std::vector<std::string>> pins_;
  std::vector<std::tuple<pugi::xml_node, std::string, std::string>> extras_;
};

// Values for the extra attributes: markup characters and both quotes, which each shape must
// escape so that the value reads back unchanged.
std::string ExtraDescription(std::string_view what);
std::string ExtraUrl(std::string_view kind, int id);

}  // namespace sim
