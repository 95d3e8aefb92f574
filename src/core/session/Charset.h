#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vandri {

// Text inside the program is UTF-8; the game's limits count bytes of the GBK code page.
struct CharsetError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Converts between UTF-8 and GBK with glibc's iconv. Throws CharsetError on bytes that are not
// valid in the source encoding or a character the target cannot hold.
std::string Utf8ToGbk(std::string_view utf8);
std::string GbkToUtf8(std::string_view gbk);

bool IsValidUtf8(std::string_view text);

// How many GBK bytes `utf8` takes; a character that GBK lacks counts one byte (it would become
// "?").
std::size_t GbkLength(std::string_view utf8);

// The longest leading part of `utf8` whose GBK form fits into `maxBytes`, never splitting a
// character; GbkFit answers its length in UTF-8 bytes.
std::size_t GbkFit(std::string_view utf8, std::size_t maxBytes);
std::string CutToGbkBytes(std::string_view utf8, std::size_t maxBytes);

// The first `maxChars` characters of a UTF-8 text.
std::string CutToCharacters(std::string_view utf8, std::size_t maxChars);

// Appends the UTF-8 form of a code point; a surrogate, zero or out-of-range value becomes U+FFFD.
void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace vandri
