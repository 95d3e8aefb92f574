#pragma once

#include <cstdint>
#include <pugixml.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vandri {

// A game answer that lacks what a reader needs; the reader's failure line follows.
struct AnswerError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// An attribute as a decimal number; missing or not a number reads 0.
std::int32_t IntAttribute(const pugi::xml_node& node, const char* name);
std::int64_t Int64Attribute(const pugi::xml_node& node, const char* name);
double FloatAttribute(const pugi::xml_node& node, const char* name);
// A text read as FloatAttribute reads one: the whole text as a real number, or 0.
double FloatValue(const char* text);
inline double FloatValue(const std::string& text) {
  return FloatValue(text.c_str());
}
// A server time in Unix seconds: missing reads 0; a text that is no number, or a number outside
// the years 1970-2100, is an AnswerError.
std::int64_t TimeAttribute(const pugi::xml_node& node, const char* name);
// A moment the game stamps on a thing (a stove's start) in Unix seconds. A number outside the
// years 1970-2100 reads 0 like one that is no number: the thing is not refused for it, and no
// later sum of times can overflow.
std::int64_t StampAttribute(const pugi::xml_node& node, const char* name);
// The same rules for an attribute already found (a null attribute: missing).
std::int32_t IntValue(const pugi::xml_attribute& attribute);
std::int64_t Int64Value(const pugi::xml_attribute& attribute);
std::int64_t TimeValue(const pugi::xml_attribute& attribute, std::string_view name);
std::int64_t StampValue(const pugi::xml_attribute& attribute);

// The first child element named `name` without regard to case.
pugi::xml_node ChildNoCase(const pugi::xml_node& node, std::string_view name);
// The same, or an AnswerError naming the element.
pugi::xml_node RequiredChild(const pugi::xml_node& node, std::string_view name);

// A real number in the general form of the game client's display: "1.5", "2", "0.25".
std::string GeneralFloat(double value);

}  // namespace vandri
