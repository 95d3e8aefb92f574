#include "core/session/Charset.h"

#include <iconv.h>

#include <cerrno>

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

// Walks `utf8` character by character and stops before the first one that would pass `maxBytes`
// GBK bytes; returns the UTF-8 length of what fits and stores its GBK length.
std::size_t FitGbk(std::string_view utf8, std::size_t maxBytes, std::size_t& gbkBytes) {
  // Opening a converter costs more than cutting a name: each thread keeps one.
  thread_local Converter converter("UTF-8", "GBK");
  std::string scratch;
  std::size_t pos = 0;
  gbkBytes = 0;
  while (pos < utf8.size()) {
    const std::size_t length = SequenceLength(utf8, pos);
    std::size_t cost = 1;
    if (length > 1 && converter.Convert(utf8.substr(pos, length), scratch)) {
      cost = scratch.size();
    }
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

std::string CutToGbkBytes(std::string_view utf8, std::size_t maxBytes) {
  // No character takes more GBK bytes than UTF-8 bytes, so a short text needs no walk.
  if (utf8.size() <= maxBytes) return std::string(utf8);
  std::size_t bytes = 0;
  return std::string(utf8.substr(0, FitGbk(utf8, maxBytes, bytes)));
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
