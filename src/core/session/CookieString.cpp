/*
 * Merges cookie strings by splitting each into name and value pairs, replacing or appending by
 * name, and joining the pairs again with "; ".
 */
#include "core/session/CookieString.h"

#include <string_view>
#include <utility>
#include <vector>

namespace vandri {
namespace {

std::vector<std::pair<std::string, std::string>> SplitCookies(std::string_view text) {
  std::vector<std::pair<std::string, std::string>> cookies;
  while (!text.empty()) {
    const std::size_t end = text.find(';');
    std::string_view pair = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
    // Leading spaces are trimmed, and empty pieces, such as one after a trailing ';', are dropped.
    if (pair.empty()) continue;
    const std::size_t eq = pair.find('=');
    // The value keeps its '=', so a bare name stays bare: base "a=1; b" merged with extra "b=2"
    // gives "a=1; b=2".
    cookies.emplace_back(std::string(pair.substr(0, eq)),
                         eq == std::string_view::npos ? std::string() : std::string(pair.substr(eq)));
  }
  return cookies;
}

}  // namespace

std::string WithCookies(const std::string& base, const std::string& extra) {
  if (extra.empty()) return base;
  auto cookies = SplitCookies(base);
  for (auto& [name, value] : SplitCookies(extra)) {
    bool replaced = false;
    for (auto& cookie : cookies) {
      // Every cookie of that name takes the new value; a name repeated in extra ends with its last
      // value.
      if (cookie.first == name) {
        cookie.second = value;
        replaced = true;
      }
    }
    if (!replaced) cookies.emplace_back(std::move(name), std::move(value));
  }
  std::string text;
  for (const auto& [name, value] : cookies) {
    if (!text.empty()) text += "; ";
    text += name + value;  // `value` keeps its "="
  }
  return text;
}

}  // namespace vandri
