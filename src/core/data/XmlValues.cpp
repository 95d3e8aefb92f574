/*
 * Reads numbers, times and child elements from pugixml nodes for the answer readers. The integer
 * and real readers answer 0 for text that is not wholly a number in the expected form. TimeValue
 * throws AnswerError for a present but bad time, and RequiredChild throws for a missing element,
 * while StampValue maps an out-of-range time to 0.
 */
#include "core/data/XmlValues.h"

#include <charconv>
#include <cstdlib>

#include "core/session/BeijingTime.h"
#include "core/session/TextUtil.h"

namespace vandri {
namespace {

// Parses the whole text strictly: empty text, a leading '+', a trailing character or an overflow
// all give 0, so "12x" gives 0.
template <class T>
T WholeNumber(std::string_view text) {
  T value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return (text.empty() || error != std::errc() || end != text.data() + text.size()) ? 0 : value;
}

template <class T>
T Number(const pugi::xml_attribute& attribute) {
  const char* const text = attribute.value();
  // The usual value, up to nine digits, cannot overflow: it is read without the general
  // conversion or a pass to find its end.
  const bool negative = *text == '-';
  const char* const first = text + (negative ? 1 : 0);
  const char* at = first;
  T value = 0;
  while (at - first < 9 && *at >= '0' && *at <= '9') value = value * 10 + (*at++ - '0');
  if (*at == '\0') return at == first ? 0 : (negative ? -value : value);
  return WholeNumber<T>(text);
}

}  // namespace

std::int32_t IntValue(const pugi::xml_attribute& attribute) {
  return Number<std::int32_t>(attribute);
}

std::int64_t Int64Value(const pugi::xml_attribute& attribute) {
  return WholeNumber<std::int64_t>(attribute.value());
}

std::int32_t IntAttribute(const pugi::xml_node& node, const char* name) {
  return IntValue(node.attribute(name));
}

std::int64_t Int64Attribute(const pugi::xml_node& node, const char* name) {
  return Int64Value(node.attribute(name));
}

std::int64_t TimeValue(const pugi::xml_attribute& attribute, std::string_view name) {
  // Only a missing attribute reads 0 here; an empty value fails the parse below and throws.
  if (!attribute) return 0;
  const std::string_view text = attribute.value();
  std::int64_t seconds = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  // The error names the attribute and quotes its text, so the failure line shows which time was
  // refused.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      !IsServerTime(seconds)) {
    throw AnswerError("the time " + std::string(name) + "=\"" + std::string(text) +
                      "\" is outside the years 1970-2100");
  }
  return seconds;
}

std::int64_t TimeAttribute(const pugi::xml_node& node, const char* name) {
  return TimeValue(node.attribute(name), name);
}

std::int64_t StampValue(const pugi::xml_attribute& attribute) {
  const std::int64_t seconds = Int64Value(attribute);
  return IsServerTime(seconds) ? seconds : 0;
}

std::int64_t StampAttribute(const pugi::xml_node& node, const char* name) {
  return StampValue(node.attribute(name));
}

double FloatAttribute(const pugi::xml_node& node, const char* name) {
  return FloatValue(node.attribute(name).value());
}

double FloatValue(const char* text) {
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  // strtod skips leading whitespace, so " 1.5" reads 1.5, but any character after the number, as
  // in "1.5 ", gives 0.
  return (*text == '\0' || *end != '\0') ? 0.0 : value;
}

pugi::xml_node ChildNoCase(const pugi::xml_node& node, std::string_view name) {
  for (const pugi::xml_node child : node.children()) {
    // Text and comment nodes are skipped, and the first matching element in document order wins.
    if (child.type() == pugi::node_element && EqualsIgnoreCase(child.name(), name)) return child;
  }
  return {};
}

pugi::xml_node RequiredChild(const pugi::xml_node& node, std::string_view name) {
  const pugi::xml_node child = ChildNoCase(node, name);
  if (!child) throw AnswerError("the answer has no " + std::string(name));
  return child;
}

std::string GeneralFloat(double value) {
  // The form of printf's "%.15g", without the cost of a formatted print.
  char text[40];
  const auto [end, error] =
      std::to_chars(text, text + sizeof text, value, std::chars_format::general, 15);
  // A conversion error answers an empty string.
  return error == std::errc() ? std::string(text, end) : std::string();
}

}  // namespace vandri
