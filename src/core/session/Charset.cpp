#include "core/session/Charset.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstdint>

namespace vandri {
namespace {

class Converter {
 public:
  Converter(const char* from, const char* to) : handle_(iconv_open(to, from)) {
    if (handle_ == reinterpret_cast<iconv_t>(-1)) {
      throw CharsetError(std::string("no conversion from ") + from + " to " + to);
    }
  }
  ~Converter() { iconv_close(handle_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts all of `text`; false when a byte sequence cannot be converted.
  bool Convert(std::string_view text, std::string& out) {
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    out.clear();
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char buffer[256];
    while (inLeft > 0) {
      char* outPtr = buffer;
      std::size_t outLeft = sizeof buffer;
      const std::size_t rc = iconv(handle_, &in, &inLeft, &outPtr, &outLeft);
      out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
      if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) return false;
    }
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    iconv(handle_, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
    return true;
  }

 private:
  iconv_t handle_;
};

std::string ConvertOrThrow(std::string_view text, const char* from, const char* to) {
  Converter converter(from, to);
  std::string out;
  if (!converter.Convert(text, out)) {
    throw CharsetError(std::string("text is not valid ") + from + " or has no " + to + " form");
  }
  return out;
}

// Byte length of the UTF-8 character at `pos`; 1 for a byte that starts no whole sequence.
std::size_t SequenceLength(std::string_view text, std::size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  std::size_t length = 1;
  if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  }
  if (pos + length > text.size()) return 1;
  for (std::size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(text[pos + i]) & 0xC0) != 0x80) return 1;
  }
  return length;
}

// The GBK bytes of each character of the Basic Multilingual Plane, as glibc converts its UTF-8
// form (1 where GBK lacks it): worked out once, so that cutting a name costs no conversion per
// character.
const std::array<std::uint8_t, 0x10000>& GbkWidths() {
  static const std::array<std::uint8_t, 0x10000> widths = [] {
    std::array<std::uint8_t, 0x10000> table{};
    Converter converter("UTF-8", "GBK");
    std::string scratch;
    for (char32_t cp = 0; cp < 0x10000; ++cp) {
      char bytes[3];
      std::size_t length = 1;
      if (cp < 0x80) {
        table[cp] = 1;
        continue;
      }
      if (cp < 0x800) {
        bytes[0] = static_cast<char>(0xC0 | (cp >> 6));
        bytes[1] = static_cast<char>(0x80 | (cp & 0x3F));
        length = 2;
      } else {
        // Surrogates too: their three bytes pass SequenceLength as a character.
        bytes[0] = static_cast<char>(0xE0 | (cp >> 12));
        bytes[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        bytes[2] = static_cast<char>(0x80 | (cp & 0x3F));
        length = 3;
      }
      const bool converted = converter.Convert(std::string_view(bytes, length), scratch);
      table[cp] = static_cast<std::uint8_t>(converted ? scratch.size() : 1);
    }
    return table;
  }();
  return widths;
}

// The GBK bytes of the whole character of `length` bytes at `text`.
std::size_t GbkCost(const char* text, std::size_t length) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  if (length == 1) return 1;
  if (length == 2) return GbkWidths()[((byte(0) & 0x1Fu) << 6) | (byte(1) & 0x3Fu)];
  // An over-long three-byte form and every four-byte one are rare enough to convert.
  if (length == 3 && (byte(0) != 0xE0 || byte(1) >= 0xA0)) {
    return GbkWidths()[((byte(0) & 0x0Fu) << 12) | ((byte(1) & 0x3Fu) << 6) | (byte(2) & 0x3Fu)];
  }
  thread_local Converter converter("UTF-8", "GBK");
  thread_local std::string scratch;
  return converter.Convert(std::string_view(text, length), scratch) ? scratch.size() : 1;
}

// Walks `utf8` character by character and stops before the first one that would pass `maxBytes`
// GBK bytes; returns the UTF-8 length of what fits and stores its GBK length.
std::size_t FitGbk(std::string_view utf8, std::size_t maxBytes, std::size_t& gbkBytes) {
  std::size_t pos = 0;
  gbkBytes = 0;
  while (pos < utf8.size()) {
    const std::size_t length = SequenceLength(utf8, pos);
    const std::size_t cost = GbkCost(utf8.data() + pos, length);
    if (gbkBytes + cost > maxBytes) break;
    gbkBytes += cost;
    pos += length;
  }
  return pos;
}

}  // namespace

std::string Utf8ToGbk(std::string_view utf8) {
  return ConvertOrThrow(utf8, "UTF-8", "GBK");
}

std::string GbkToUtf8(std::string_view gbk) {
  return ConvertOrThrow(gbk, "GBK", "UTF-8");
}

bool IsValidUtf8(std::string_view text) {
  Converter converter("UTF-8", "UTF-32LE");
  std::string out;
  return converter.Convert(text, out);
}

std::size_t GbkLength(std::string_view utf8) {
  std::size_t bytes = 0;
  FitGbk(utf8, static_cast<std::size_t>(-1), bytes);
  return bytes;
}

std::size_t GbkFit(std::string_view utf8, std::size_t maxBytes) {
  // No character takes more GBK bytes than UTF-8 bytes, so a short text needs no walk.
  if (utf8.size() <= maxBytes) return utf8.size();
  std::size_t bytes = 0;
  return FitGbk(utf8, maxBytes, bytes);
}

std::string CutToGbkBytes(std::string_view utf8, std::size_t maxBytes) {
  return std::string(utf8.substr(0, GbkFit(utf8, maxBytes)));
}

std::string CutToCharacters(std::string_view utf8, std::size_t maxChars) {
  std::size_t pos = 0;
  for (std::size_t n = 0; n < maxChars && pos < utf8.size(); ++n) pos += SequenceLength(utf8, pos);
  return std::string(utf8.substr(0, pos));
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace vandri
