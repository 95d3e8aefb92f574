#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sim {

// How the game writes messages and nicknames: every character outside printable ASCII, and the
// markup characters < > " ', as "&#N;" (N the Unicode code point in decimal); the other ASCII
// characters as the player typed them, so a bare "&" reaches the client as it stands.
std::string EntityText(std::string_view utf8);

// The Beijing calendar day of a Unix time, as a day number.
std::int64_t BeijingDay(std::int64_t unixSeconds);

// Form items as the client sent them: split at "&", then at the first "="; nothing decoded.
class FormItems {
 public:
  static FormItems Parse(std::string_view text);
  // The first item named `key`, or "" when there is none.
  std::string First(const std::string& key) const;
  // The last item named `key`, or "" when there is none.
  std::string Last(const std::string& key) const;
  bool Has(const std::string& key) const;
  // The first item as a decimal number; `fallback` when absent or not a number.
  std::int64_t Number(const std::string& key, std::int64_t fallback = -1) const;
  const std::vector<std::pair<std::string, std::string>>& Items() const { return items_; }

 private:
  std::vector<std::pair<std::string, std::string>> items_;
};

// "a=b; c=d" into its pairs, in order.
std::vector<std::pair<std::string, std::string>> ParseCookies(std::string_view header);

std::string Md5Hex(std::string_view bytes);
std::string HexBytes(std::string_view hex);
std::string Upper(std::string text);

}  // namespace sim
