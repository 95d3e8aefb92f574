/*
 * Tests DecodeEntities, which turns &amp;, &quot;, &lt;, &gt; and decimal or hex numeric
 * references into UTF-8 and keeps every other ampersand as written. A reference may end without
 * ";" at the end of the text, and a number naming no writable character yields U+FFFD.
 */
#include <gtest/gtest.h>

#include "core/session/Entities.h"

namespace vandri {
namespace {

TEST(DecodeEntities, DecodesTheKnownEntities) {
  const std::pair<const char*, const char*> cases[] = {
      {"a&amp;b", "a&b"},
      {"&#25105;", "\xE6\x88\x91"},  // U+6211 我
      {"&#x41;", "A"},
      {"&#X41;&#$42;", "AB"},
      {"say &quot;hi&quot;", "say \"hi\""},
      {"&lt;b&gt;", "<b>"},
      {"&#65", "A"},  // no ";": the number runs to the end
      {"&#12abc;x",
       "\x0C"
       "x"},               // the leading digits count
      {"&lt", "<"},        // ends at the end of the text
      {"&ltxyz;z", "<z"},  // continues after the next ";"
      {"&#128512;", "\xF0\x9F\x98\x80"},
      {"plain", "plain"},
      {"", ""},
  };
  for (const auto& [input, output] : cases) EXPECT_EQ(DecodeEntities(input), output) << input;
}

TEST(DecodeEntities, PassesUtf8TextThrough) {
  EXPECT_EQ(DecodeEntities("\xE9\xAD\x94\xE5\x8D\xA1&amp;1"), "\xE9\xAD\x94\xE5\x8D\xA1&1");
}

TEST(DecodeEntities, KeepsAnAmpersandThatStartsNoEntity) {
  const std::pair<const char*, const char*> cases[] = {
      {"a& b", "a& b"},
      {"x&", "x&"},
      {"&z;", "&z;"},
      {"abc&#1;&y", "abc\x01&y"},
      {"&&amp;", "&&"},
      {"&\xE9\xAD\x94&#21345;", "&\xE9\xAD\x94\xE5\x8D\xA1"},  // & before a character: 魔卡
  };
  for (const auto& [input, output] : cases) EXPECT_EQ(DecodeEntities(input), output) << input;
}

TEST(DecodeEntities, KeepsLettersThatOnlyLookLikeAnEntity) {
  // "&apos;" is not among the decoded names, and text that only starts like a known name stays as
  // written.
  EXPECT_EQ(DecodeEntities("&apos;"), "&apos;");
  EXPECT_EQ(DecodeEntities("&quit"), "&quit");
  EXPECT_EQ(DecodeEntities("&l"), "&l");
}

TEST(DecodeEntities, UnwritableNumbersBecomeTheReplacementCharacter) {
  // An empty number, the lone surrogate 55357 (0xD83D), a number too large and one past U+10FFFF
  // all give U+FFFD.
  for (const char* input : {"&#;", "&#55357;", "&#99999999999;", "&#x110000;"}) {
    EXPECT_EQ(DecodeEntities(input), "\xEF\xBF\xBD") << input;
  }
}

}  // namespace
}  // namespace vandri
