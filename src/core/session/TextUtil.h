#pragma once

#include <charconv>
#include <concepts>
#include <optional>
#include <string>
#include <string_view>

namespace vandri {

// Upper-cases ASCII letters only; every other byte (UTF-8 or GBK text) passes unchanged.
std::string AsciiUpper(std::string_view text);

// Compares two texts, ASCII letters without regard to case.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
// The same for a NUL-terminated text (an XML name), read no further than the comparison needs.
bool EqualsIgnoreCase(const char* a, std::string_view b);

// The value of one hex digit, either case; -1 for any other character.
int HexDigitValue(char c);

// Lower-case hex of bytes, and back; DecodeHex refuses anything but pairs of hex digits.
std::string EncodeHex(std::string_view bytes);
std::optional<std::string> DecodeHex(std::string_view hex);

// "line L, column C" of the place `offset` bytes into `text`, both counted from 1 as an
// editor shows them (column 0: just after a line end). An offset past the end counts as the end.
std::string LineAndColumn(std::string_view text, std::size_t offset);

// True when `text` is not empty and holds only the digits 0-9.
bool IsAllDigits(std::string_view text);

// The whole text as a decimal integer (a leading '-' allowed), or nothing for an empty text,
// any other character, or a value out of T's range.
template <std::integral T>
std::optional<T> ParseWholeNumber(std::string_view text) {
  T value = 0;
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

}  // namespace vandri
