#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace vandri {

// Scanners for the few patterns that server text is searched with. Each takes time linear in
// its input, where a backtracking pattern takes quadratic time on a hostile answer.

// The groups of the first match of open(.*?)sep(.*?)...sep(.*?)close with `count` groups, where
// no group reaches past a line end: what the lazy pattern finds, found in one pass per line.
std::optional<std::vector<std::string_view>> ScanDelimitedFields(std::string_view text,
                                                                 std::string_view open,
                                                                 std::string_view separator,
                                                                 std::string_view close,
                                                                 std::size_t count);

// The groups of the first match of (\d+)sep(\d+)...sep(\d+) with `count` runs of digits.
std::optional<std::vector<std::string_view>> ScanDigitRuns(std::string_view text, char separator,
                                                           std::size_t count);

// From the first "{" to the last "}" after it, line ends included: one JSON object in a reply
// that may carry text around it.
std::optional<std::string_view> OutermostBraces(std::string_view text);

}  // namespace vandri
