/*
 * Encodes bytes for the settings files and decodes them back. FormEncode never writes "%%", since
 * "%" goes out as "%25"; FormDecode still reads it.
 */
#include "core/session/FormEncoding.h"

#include <cstring>

#include "core/session/TextUtil.h"

namespace vandri {
namespace {

bool StaysAsIs(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         (c != 0 && std::strchr("*@._-$!'()", c) != nullptr);
}

}  // namespace

std::string FormEncode(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (StaysAsIs(c)) {
      out.push_back(ch);
    } else if (c == ' ') {
      out.push_back('+');
    } else {
      out.push_back('%');
      // High nibble first: the byte 0xE4 gives "%E4".
      out.push_back(kDigits[c >> 4]);
      out.push_back(kDigits[c & 0x0F]);
    }
  }
  return out;
}

std::string FormDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out.push_back(' ');
    } else if (c != '%') {
      out.push_back(c);
    } else if (i + 1 < text.size() && text[i + 1] == '%') {
      out.push_back('%');
      ++i;
    } else {
      const int high = i + 1 < text.size() ? HexDigitValue(text[i + 1]) : -1;
      const int low = i + 2 < text.size() ? HexDigitValue(text[i + 2]) : -1;
      // A "%" without two hex digits after it, as at the end of the text, throws with its index.
      if (high < 0 || low < 0) {
        throw FormDecodeError("broken \"%\" sequence at position " + std::to_string(i));
      }
      out.push_back(static_cast<char>((high << 4) | low));
      i += 2;
    }
  }
  return out;
}

}  // namespace vandri
