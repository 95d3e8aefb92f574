#include "core/session/Entities.h"

#include <cstdint>

#include "core/session/Charset.h"
#include "core/session/TextUtil.h"

namespace vandri {
namespace {

// The value that the leading digits of a numeric entity spell; 0 when there are none.
std::uint32_t NumericEntityValue(std::string_view digits) {
  unsigned base = 10;
  if (!digits.empty() && (digits[0] == 'x' || digits[0] == 'X' || digits[0] == '$')) {
    base = 16;
    digits.remove_prefix(1);
  }
  std::uint32_t value = 0;
  for (char c : digits) {
    const int d = base == 16 ? HexDigitValue(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
    if (d < 0) break;
    value = value * base + static_cast<unsigned>(d);
    if (value > 0x10FFFF) return 0x110000;  // out of range; stop before it overflows
  }
  return value;
}

// Index just past the next ";" at or after `from`, or the end of the text.
std::size_t PastSemicolon(std::string_view text, std::size_t from) {
  const std::size_t semi = text.find(';', from);
  return semi == std::string_view::npos ? text.size() : semi + 1;
}

}  // namespace

std::string DecodeEntities(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '&') {
      out.push_back(text[i++]);
      continue;
    }
    const std::string_view rest = text.substr(i);
    const char next = rest.size() < 2 ? '\0' : rest[1];
    if (next == '#') {
      const std::size_t semi = text.find(';', i + 2);
      const std::size_t end = semi == std::string_view::npos ? text.size() : semi;
      AppendUtf8(out, NumericEntityValue(text.substr(i + 2, end - i - 2)));
      i = semi == std::string_view::npos ? text.size() : semi + 1;
    } else if (rest.starts_with("&amp;")) {
      out.push_back('&');
      i += 5;
    } else if (rest.starts_with("&quot;")) {
      out.push_back('"');
      i += 6;
    } else if (rest.starts_with("&lt") || rest.starts_with("&gt")) {
      out.push_back(next == 'l' ? '<' : '>');
      i = PastSemicolon(text, i + 3);
    } else if (next == 'a' || next == 'l' || next == 'g' || next == 'q') {
      // Looks like an entity but is none: keep the two characters as they stand.
      out.append(rest.substr(0, 2));
      i += 2;
    } else {
      // A bare "&" in a message or a nickname: the text around it is still worth showing.
      out.push_back('&');
      ++i;
    }
  }
  return out;
}

}  // namespace vandri
