/*
 * Holds one pugixml document and three lists of marks made while it is built: element renames,
 * pinned attributes and extra attributes. In the plain shape, Text writes the document as built,
 * with a declaration and no whitespace. In the varied shape, it applies the marks, shuffles
 * attributes with a seeded generator and writes indented, single-quoted XML without a declaration.
 * Both branches alter doc_, so a document is written once.
 */
#include "ShapedXml.h"

#include <algorithm>
#include <sstream>

namespace sim {
namespace {

// A small generator of our own: the same seed gives the same orders with every standard library.
class SplitMix {
 public:
  explicit SplitMix(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    // Only the state persists between calls: it grows by a fixed odd step and the sum is mixed by
    // shifts and multiplies, so equal seeds give equal sequences.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }

 private:
  std::uint64_t state_;
};

}  // namespace

ShapedXml::ShapedXml(const char* root, const char* variedRoot) : root_(doc_.append_child(root)) {
  // The root is marked like any other element, so the varied shape writes variedRoot in place of
  // root.
  renames_.emplace_back(root_, variedRoot);
}

void ShapedXml::Rename(pugi::xml_node element, const char* variedName) {
  renames_.emplace_back(element, variedName);
}

void ShapedXml::Pin(pugi::xml_node element, const char* attribute) {
  pins_[element].emplace_back(attribute);
}

void ShapedXml::Extra(pugi::xml_node element, const char* name, std::string value) {
  extras_.emplace_back(element, name, std::move(value));
}

std::string ShapedXml::Text(AnswerShape shape, std::uint64_t seed) {
  std::ostringstream out;
  if (shape == AnswerShape::kPlain) {
    pugi::xml_node declaration = doc_.prepend_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "utf-8";
    doc_.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    return out.str();
  }
  // Extras are added before the shuffle, so they take part in it.
  for (auto& [element, name] : renames_) element.set_name(name.c_str());
  for (auto& [element, name, value] : extras_)
    element.append_attribute(name.c_str()) = value.c_str();
  Shuffle(seed);
  doc_.save(out, "  ",
            pugi::format_indent | pugi::format_attribute_single_quote | pugi::format_no_declaration,
            pugi::encoding_utf8);
  return out.str();
}

// Every element's attributes in an order of the seed's, the pinned ones where they were.
void ShapedXml::Shuffle(std::uint64_t seed) {
  SplitMix random(seed);
  // Depth-first with an explicit stack. Children are pushed last to first so they pop in document
  // order, which fixes how many numbers each element draws and so the result for a seed.
  std::vector<pugi::xml_node> pending{root_};
  std::vector<std::pair<std::string, std::string>> attributes;
  std::vector<std::size_t> free;
  while (!pending.empty()) {
    pugi::xml_node element = pending.back();
    pending.pop_back();
    for (pugi::xml_node child = element.last_child(); child; child = child.previous_sibling()) {
      if (child.type() == pugi::node_element) pending.push_back(child);
    }
    attributes.clear();
    free.clear();
    const auto pinned = pins_.find(element);
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
      const bool keep =
          pinned != pins_.end() &&
          std::find(pinned->second.begin(), pinned->second.end(), a.name()) != pinned->second.end();
      // free holds the positions that may move. With attributes a, b, c and b pinned, free is {0,
      // 2}: only a and c can swap, and b stays second.
      if (!keep) free.push_back(attributes.size());
      attributes.emplace_back(a.name(), a.value());
    }
    // Zero or one movable attribute leaves nothing to shuffle and draws no number.
    if (free.size() < 2) continue;
    // Fisher-Yates over the movable positions only.
    for (std::size_t i = free.size() - 1; i > 0; --i) {
      const std::size_t j = static_cast<std::size_t>(random.Next() % (i + 1));
      std::swap(attributes[free[i]], attributes[free[j]]);
    }
    // pugixml cannot reorder attributes, so all are removed and appended again in the new order.
    element.remove_attributes();
    for (const auto& [name, value] : attributes)
      element.append_attribute(name.c_str()) = value.c_str();
  }
}

std::string ExtraDescription(std::string_view what) {
  return "<b>\"" + std::string(what) + "\"</b> & it's new";
}

std::string ExtraUrl(std::string_view kind, int id) {
  return "http://img.invalid/" + std::string(kind) + "/" + std::to_string(id) + ".png?a=1&b='2'";
}

}  // namespace sim
