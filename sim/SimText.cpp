/*
 * Text helpers for the practice server. They turn UTF-8 into ASCII with numeric character
 * references, count days in UTC+8, split form text and Cookie headers into ordered key-value
 * pairs, and convert between bytes and hex with an uppercase MD5 digest from OpenSSL. FormItems
 * keeps items in the order they came, so a repeated key keeps every value and First and Last
 * choose between them.
 */
#include "SimText.h"

#include <openssl/evp.h>

#include <charconv>
#include <memory>

namespace sim {

// Each sequence is decoded by its lead byte. Printable ASCII other than angle brackets and quotes
// is copied as it stands; anything else becomes a decimal reference, so "é" (C3 A9) gives
// "&#233;".
std::string EntityText(std::string_view utf8) {
  std::string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    std::uint32_t cp = lead;
    std::size_t length = 1;
    if (lead >= 0xF0) {
      cp = lead & 0x07;
      length = 4;
    } else if (lead >= 0xE0) {
      cp = lead & 0x0F;
      length = 3;
    } else if (lead >= 0xC0) {
      cp = lead & 0x1F;
      length = 2;
    }
    for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k) {
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    const bool plain = cp >= ' ' && cp <= '~' && cp != '<' && cp != '>' && cp != '"' && cp != '\'';
    if (plain) {
      out.push_back(static_cast<char>(cp));
    } else {
      out += "&#" + std::to_string(cp) + ";";
    }
    i += length;
  }
  return out;
}

std::int64_t BeijingDay(std::int64_t unixSeconds) {
  // 28800 seconds is eight hours, the shift to Beijing time before days are counted.
  const std::int64_t local = unixSeconds + 28800;
  // Rounds toward negative infinity, so a local time of -1 falls on day -1 and not day 0.
  return local >= 0 ? local / 86400 : (local - 86399) / 86400;
}

FormItems FormItems::Parse(std::string_view text) {
  FormItems form;
  std::size_t start = 0;
  // Empty text gives no items, and empty pieces between '&' are skipped: "a=1&&b" gives ("a","1")
  // and ("b",""). Values stay raw, without percent-decoding.
  while (start <= text.size() && !text.empty()) {
    std::size_t end = text.find('&', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view item = text.substr(start, end - start);
    if (!item.empty()) {
      const std::size_t eq = item.find('=');
      if (eq == std::string_view::npos) {
        form.items_.emplace_back(std::string(item), "");
      } else {
        form.items_.emplace_back(std::string(item.substr(0, eq)), std::string(item.substr(eq + 1)));
      }
    }
    start = end + 1;
  }
  return form;
}

std::string FormItems::First(const std::string& key) const {
  for (const auto& [k, v] : items_) {
    if (k == key) return v;
  }
  return {};
}

std::string FormItems::Last(const std::string& key) const {
  std::string value;
  for (const auto& [k, v] : items_) {
    if (k == key) value = v;
  }
  return value;
}

bool FormItems::Has(const std::string& key) const {
  for (const auto& item : items_) {
    if (item.first == key) return true;
  }
  return false;
}

// Takes the first value for the key. An absent key, an empty value or one that is not entirely a
// decimal integer, such as "12x", gives the fallback.
std::int64_t FormItems::Number(const std::string& key, std::int64_t fallback) const {
  if (!Has(key)) return fallback;
  const std::string text = First(key);
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return (text.empty() || error != std::errc() || end != text.data() + text.size()) ? fallback
                                                                                    : value;
}

// Parts are split on ';' and their leading spaces dropped. Parts without '=' are left out.
std::vector<std::pair<std::string, std::string>> ParseCookies(std::string_view header) {
  std::vector<std::pair<std::string, std::string>> cookies;
  std::size_t start = 0;
  while (start < header.size()) {
    std::size_t end = header.find(';', start);
    if (end == std::string_view::npos) end = header.size();
    std::string_view part = header.substr(start, end - start);
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    const std::size_t eq = part.find('=');
    if (eq != std::string_view::npos) {
      cookies.emplace_back(std::string(part.substr(0, eq)), std::string(part.substr(eq + 1)));
    }
    start = end + 1;
  }
  return cookies;
}

// An MD5 digest is 16 bytes, written as 32 uppercase hex characters.
std::string Md5Hex(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned int i = 0; i < length; ++i) {
    out.push_back(kHex[digest[i] >> 4]);
    out.push_back(kHex[digest[i] & 15]);
  }
  return out;
}

std::string HexBytes(std::string_view hex) {
  std::string out;
  // Reads two digits at a time, so an odd last digit is ignored.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return out;
}

// Changes ASCII letters only, so UTF-8 bytes pass through unchanged.
std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

}  // namespace sim
