#pragma once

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

// True when `text` is not empty and holds only the digits 0-9.
bool IsAllDigits(std::string_view text);

}  // namespace vandri
