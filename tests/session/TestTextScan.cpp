/*
 * Checks the hand-written scanners of TextScan against the Regex patterns whose results they must
 * reproduce. Both are run over every short text drawn from a small alphabet of delimiters, line
 * ends and letters, and their groups must be equal. OutermostBraces, which unlike the dot-based
 * pattern spans lines, is checked on fixed cases.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/session/Regex.h"
#include "core/session/TextScan.h"

namespace vandri {
namespace {

using Groups = std::optional<std::vector<std::string>>;

// Drops group 0, so the result lines up with a scanner's list of captured fields.
Groups FromRegex(const Regex& pattern, std::string_view text) {
  const auto match = pattern.FirstMatch(text);
  if (!match) return std::nullopt;
  std::vector<std::string> groups;
  for (std::size_t i = 1; i < match->GroupCount(); ++i) groups.push_back(match->Group(i));
  return groups;
}

Groups FromScan(const std::optional<std::vector<std::string_view>>& found) {
  if (!found) return std::nullopt;
  // Copies the views into strings so that both sides compare as the same type.
  return std::vector<std::string>(found->begin(), found->end());
}

// Every text of up to `length` characters over `alphabet`, so that the scanners meet each
// arrangement of delimiters, line ends and other text that a short answer can have.
template <class F>
void ForEveryText(std::string_view alphabet, std::size_t length, F&& check) {
  // Depth-first: each prefix is checked before it is extended, so the empty text and every shorter
  // length are covered; an alphabet of 4 and length 8 gives 1+4+…+4^8 = 87381 texts.
  std::string text;
  std::function<void()> grow = [&] {
    check(text);
    if (text.size() == length) return;
    for (const char c : alphabet) {
      text.push_back(c);
      grow();
      text.pop_back();
    }
  };
  grow();
}

TEST(TextScan, DelimitedFieldsFindWhatTheLazyPatternsFind) {
  const Regex check("'(.*?)','(.*?)'");
  ForEveryText("',a\n", 8, [&](const std::string& text) {
    ASSERT_EQ(FromScan(ScanDelimitedFields(text, "'", "','", "'", 2)), FromRegex(check, text))
        << text;
  });
  const Regex call("f\\('(.*?)','(.*?)'\\);");
  ForEveryText("f(',;)\n", 6, [&](const std::string& text) {
    // Wrapping each generated text in the call's own frame makes every case begin with the
    // opening, so the scanner's three delimiters meet text that ends and restarts inside the
    // frame.
    const std::string framed = "f('" + text + "');";
    ASSERT_EQ(FromScan(ScanDelimitedFields(framed, "f('", "','", "');", 2)),
              FromRegex(call, framed))
        << framed;
  });
}

TEST(TextScan, DigitRunsFindWhatTheGreedyPatternFinds) {
  const Regex sources("(\\d+)\\,(\\d+)\\,(\\d+)");
  ForEveryText("1,a", 9, [&](const std::string& text) {
    // ScanDigitRuns with ',' and 3 must equal the leftmost match of three greedy digit runs joined
    // by single commas.
    ASSERT_EQ(FromScan(ScanDigitRuns(text, ',', 3)), FromRegex(sources, text)) << text;
  });
}

TEST(TextScan, TheOutermostBracesSpanLines) {
  const struct {
    const char* text;
    std::optional<std::string> object;
  } cases[] = {
      {"x={\"a\":1}\n", "{\"a\":1}"},
      {"{\"data\":[[],\n[]],\n\"time\":3}", "{\"data\":[[],\n[]],\n\"time\":3}"},
      {"{a}{b}", "{a}{b}"},
      {"}{", std::nullopt},
      {"{{{", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, object] : cases) {
    const auto found = OutermostBraces(text);
    // Unbalanced texts give nothing, and {a}{b} is taken whole, from the first { to the last }.
    EXPECT_EQ(found ? std::optional<std::string>(*found) : std::nullopt, object) << text;
  }
}

}  // namespace
}  // namespace vandri
