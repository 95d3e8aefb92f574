/*
 * Checks that the Regex wrapper gives Perl-like results for the patterns the session code uses:
 * lazy fields, greedy digit runs, bounded repeats matched inside longer text, and a dot that stops
 * at a line break. FirstMatch returns the leftmost match or nothing. Group 0 is the whole match
 * and GroupCount includes it. A group that took no part reads as empty, and Participated tells it
 * apart. Bytes that are not UTF-8 are matched as they are, and a malformed pattern throws
 * RegexError on construction.
 */
#include <gtest/gtest.h>

#include "core/session/Regex.h"

namespace vandri {
namespace {

// The program's patterns, each with a subject and the groups of its first match.
TEST(Regex, TheProgramsPatternsBehaveAsPerlPatterns) {
  struct Case {
    const char* pattern;
    const char* subject;
    std::vector<std::string> groups;  // 0 = whole match
  };
  // \d{5,11} finds five digits inside other text and stops at eleven in a fifteen-digit run;
  // {(.*)} takes its braces literally and is greedy up to the line end, so it ends at the last }
  // of the first line.
  const Case cases[] = {
      {"'(.*?)','(.*?)'", "ptui_checkVC('0','!ABC','\\x00');", {"'0','!ABC'", "0", "!ABC"}},
      {"\\d{5,11}", "qq:ab12345/..", {"12345"}},
      {"\\d{5,11}", "123456789012345", {"12345678901"}},
      {"(\\d+)_(\\d+)", "x 12_1 34_0", {"12_1", "12", "1"}},
      {"(\\d+)_(\\d+)_(\\d+)", "101_3_0,102_4_1", {"101_3_0", "101", "3", "0"}},
      {"(\\d+)\\,(\\d+)\\,(\\d+)", "11,12,13", {"11,12,13", "11", "12", "13"}},
      {"{(.*)}", "x{\"a\":{\"b\":1}}y\n{\"c\":2}", {"{\"a\":{\"b\":1}}", "\"a\":{\"b\":1}"}},
      {"ptuiCB\\('(.*?)'\\,'(.*?)'\\,'(.*?)'\\,'(.*?)'\\,'(.*?)'\\);",
       "ptuiCB('4','0','','0','\xE9\xAA\x8C\xE8\xAF\x81\xE7\xA0\x81\xE9\x94\x99');",
       {"ptuiCB('4','0','','0','\xE9\xAA\x8C\xE8\xAF\x81\xE7\xA0\x81\xE9\x94\x99');", "4", "0", "",
        "0", "\xE9\xAA\x8C\xE8\xAF\x81\xE7\xA0\x81\xE9\x94\x99"}},
  };
  for (const auto& c : cases) {
    const auto match = Regex(c.pattern).FirstMatch(c.subject);
    ASSERT_TRUE(match) << c.pattern;
    // GroupCount counts group 0, so a pattern with two groups reports three.
    ASSERT_EQ(match->GroupCount(), c.groups.size()) << c.pattern;
    for (std::size_t i = 0; i < c.groups.size(); ++i) {
      EXPECT_EQ(match->Group(i), c.groups[i]) << c.pattern << " group " << i;
    }
  }
}

TEST(Regex, NoMatchAndUnsetGroups) {
  EXPECT_FALSE(Regex("\\d{5,11}").FirstMatch("1234 abc"));
  EXPECT_FALSE(Regex("{(.*)}").FirstMatch("{\n}"));  // does not span a line break
  const auto match = Regex("(a)|(b)").FirstMatch("b");
  ASSERT_TRUE(match);
  EXPECT_FALSE(match->Participated(1));
  EXPECT_TRUE(match->Participated(2));
  EXPECT_EQ(match->Group(1), "");
}

TEST(Regex, MatchesBytesThatAreNotUtf8) {
  const auto match = Regex("(\\d+)").FirstMatch("\xFF\xFE 42");
  ASSERT_TRUE(match);
  EXPECT_EQ(match->Group(1), "42");
}

TEST(Regex, ABadPatternIsAnError) {
  EXPECT_THROW(Regex("(unclosed"), RegexError);
}

}  // namespace
}  // namespace vandri
