/*
 * ASCII-only text helpers: case folding and case-blind comparison that leave other bytes
 * unchanged, hex encoding and decoding, a line-and-column locator for messages, and a digit check.
 * UpperChar is the one rule every case-blind routine shares.
 */
#include "core/session/TextUtil.h"

#include <algorithm>

namespace vandri {
namespace {

char UpperChar(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

std::string AsciiUpper(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), UpperChar);
  return out;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return UpperChar(x) == UpperChar(y);
         });
}

// One char of `a` is consumed per char of `b`, stopping at its NUL, so a shorter `a` returns false
// without reading past its end, and a longer one fails the final NUL check.
bool EqualsIgnoreCase(const char* a, std::string_view b) {
  for (const char ch : b) {
    if (*a == '\0' || UpperChar(*a++) != UpperChar(ch)) return false;
  }
  return *a == '\0';
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string EncodeHex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    // High nibble first: byte 0xA5 gives "a5".
    out.push_back(kDigits[c >> 4]);
    out.push_back(kDigits[c & 15]);
  }
  return out;
}

std::optional<std::string> DecodeHex(std::string_view hex) {
  // Odd lengths are refused before the loop, so hex[i + 1] always exists inside it.
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string out;
  out.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexDigitValue(hex[i]);
    const int low = HexDigitValue(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    out.push_back(static_cast<char>((high << 4) | low));
  }
  return out;
}

std::string LineAndColumn(std::string_view text, std::size_t offset) {
  const std::string_view before = text.substr(0, std::min(offset, text.size()));
  std::size_t lines = 1;
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (before[i] == '\n') {
      ++lines;
      lineStart = i + 1;
    }
  }
  return "line " + std::to_string(lines) + ", column " + std::to_string(offset - lineStart);
}

bool IsAllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace vandri
