#include "core/session/TextScan.h"

#include <algorithm>

namespace vandri {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The chain of groups from `start` within `line`, each group ending at the nearest delimiter.
// A lazy group only grows when what follows it fails, and what follows a later delimiter fails
// whenever it failed after an earlier one, so the nearest choice is the only one to try.
std::optional<std::vector<std::string_view>> Chain(std::string_view line, std::size_t start,
                                                   std::string_view separator,
                                                   std::string_view close, std::size_t count) {
  std::vector<std::string_view> groups;
  std::size_t from = start;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view delimiter = i + 1 < count ? separator : close;
    const std::size_t at = line.find(delimiter, from);
    if (at == std::string_view::npos) return std::nullopt;
    groups.push_back(line.substr(from, at - from));
    from = at + delimiter.size();
  }
  return groups;
}

}  // namespace

std::optional<std::vector<std::string_view>> ScanDelimitedFields(std::string_view text,
                                                                 std::string_view open,
                                                                 std::string_view separator,
                                                                 std::string_view close,
                                                                 std::size_t count) {
  if (count == 0) return std::nullopt;
  std::size_t lineStart = 0;
  while (lineStart <= text.size()) {
    const std::size_t lineEnd = std::min(text.find('\n', lineStart), text.size());
    const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
    // Only the line's first opening can match: a later one finds each delimiter no sooner.
    const std::size_t opening = line.find(open);
    if (opening != std::string_view::npos) {
      if (auto groups = Chain(line, opening + open.size(), separator, close, count)) return groups;
    }
    lineStart = lineEnd + 1;
  }
  return std::nullopt;
}

std::optional<std::vector<std::string_view>> ScanDigitRuns(std::string_view text, char separator,
                                                           std::size_t count) {
  if (count == 0) return std::nullopt;
  // A run that fails from its first digit fails from every later one: each run is tried once,
  // as the start of a match, with the runs after it.
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (!IsDigit(text[pos])) {
      ++pos;
      continue;
    }
    std::vector<std::string_view> runs;
    std::size_t at = pos;
    std::size_t firstEnd = 0;
    while (runs.size() < count) {
      const std::size_t begin = at;
      while (at < text.size() && IsDigit(text[at])) ++at;
      if (at == begin) break;
      runs.emplace_back(text.substr(begin, at - begin));
      if (runs.size() == 1) firstEnd = at;
      if (runs.size() == count) return runs;
      if (at >= text.size() || text[at] != separator) break;
      ++at;
    }
    pos = firstEnd;
  }
  return std::nullopt;
}

std::optional<std::string_view> OutermostBraces(std::string_view text) {
  const std::size_t first = text.find('{');
  if (first == std::string_view::npos) return std::nullopt;
  const std::size_t last = text.rfind('}');
  if (last == std::string_view::npos || last < first) return std::nullopt;
  return text.substr(first, last - first + 1);
}

}  // namespace vandri
