/*
 * Tests conversion between UTF-8 and GBK, counting and cutting UTF-8 text by the bytes it would
 * take in GBK, UTF-8 validation, and encoding one code point. GbkLength and CutToGbkBytes count a
 * character GBK lacks, and any stray byte, as one byte, and a cut never splits a character. One
 * test checks every Basic Multilingual Plane code point against a real conversion of that
 * character alone.
 */
#include <gtest/gtest.h>

#include "core/session/Charset.h"

namespace vandri {
namespace {

const char* const kMoKa = "\xE9\xAD\x94\xE5\x8D\xA1";  // 魔卡, GBK C4 A7 BF A8

TEST(Charset, ConvertsBetweenUtf8AndGbk) {
  EXPECT_EQ(Utf8ToGbk(kMoKa), "\xC4\xA7\xBF\xA8");
  EXPECT_EQ(GbkToUtf8("\xC4\xA7\xBF\xA8"), kMoKa);
  EXPECT_THROW(Utf8ToGbk("\xFF"), CharsetError);
  EXPECT_THROW(GbkToUtf8("\x81"), CharsetError);  // a lead byte alone
}

TEST(Charset, CountsAndCutsByGbkBytes) {
  const std::string name = std::string("A") + kMoKa + "B";  // 1 + 2 + 2 + 1 GBK bytes
  EXPECT_EQ(GbkLength(name), 6u);
  // A limit falling inside a two-byte character keeps only the text before it, so 2 gives what 1
  // does and 4 what 3 does.
  const std::pair<std::size_t, std::string> cuts[] = {{0, ""},
                                                      {1, "A"},
                                                      {2, "A"},
                                                      {3, "A\xE9\xAD\x94"},
                                                      {4, "A\xE9\xAD\x94"},
                                                      {5, std::string("A") + kMoKa},
                                                      {6, name},
                                                      {40, name}};
  for (const auto& [limit, expected] : cuts)
    EXPECT_EQ(CutToGbkBytes(name, limit), expected) << limit;
}

TEST(Charset, CharactersGbkLacksCountOneByte) {
  const std::string emoji = "\xF0\x9F\x98\x80x";
  EXPECT_EQ(GbkLength(emoji), 2u);
  // The emoji counts one byte, so a limit of 1 keeps its four UTF-8 bytes whole and drops the "x".
  EXPECT_EQ(CutToGbkBytes(emoji, 1), "\xF0\x9F\x98\x80");
  EXPECT_EQ(GbkLength("\xFF\xFE"), 2u);  // stray bytes, one each
}

// The widths come from a table made once; each character of the Basic Multilingual Plane must
// count what converting it alone gives, surrogates and characters GBK lacks one byte.
TEST(Charset, EveryCharacterCountsWhatItsConversionTakes) {
  std::size_t mismatches = 0;
  for (char32_t cp = 1; cp < 0x10000; ++cp) {
    std::string utf8;
    if (cp >= 0xD800 && cp <= 0xDFFF) {
      // AppendUtf8 writes U+FFFD for surrogates, so their three bytes are built by hand: 0xED
      // carries the top bits 1101 shared by 0xD800 to 0xDFFF, then two six-bit groups.
      utf8 = {static_cast<char>(0xED), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
              static_cast<char>(0x80 | (cp & 0x3F))};
    } else {
      AppendUtf8(utf8, cp);
    }
    // When conversion throws, the expected width stays one byte, the rule for characters GBK
    // lacks.
    std::size_t expected = 1;
    try {
      expected = Utf8ToGbk(utf8).size();
    } catch (const CharsetError&) {
    }
    // Only the first five mismatches are reported so a broken table does not flood the log; the
    // count still covers all of them.
    if (GbkLength(utf8) != expected && ++mismatches <= 5) {
      ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(cp) << ": " << GbkLength(utf8)
                    << " bytes, converted " << expected;
    }
  }
  EXPECT_EQ(mismatches, 0u);
  EXPECT_EQ(GbkLength("\xE0\x80\x80"), 1u);  // an over-long form, which GBK refuses
}

TEST(Charset, Utf8Validity) {
  EXPECT_TRUE(IsValidUtf8(kMoKa));
  EXPECT_TRUE(IsValidUtf8(""));
  EXPECT_FALSE(IsValidUtf8("\xC4\xA7\xBF\xA8"));
  EXPECT_FALSE(IsValidUtf8("\xE9\xAD"));  // cut short
}

TEST(Charset, AppendUtf8) {
  const std::pair<char32_t, std::string> cases[] = {{U'A', "A"},
                                                    {0x6211, "\xE6\x88\x91"},
                                                    {0xE9, "\xC3\xA9"},
                                                    {0x1F600, "\xF0\x9F\x98\x80"},
                                                    {0xD800, "\xEF\xBF\xBD"},
                                                    {0, "\xEF\xBF\xBD"}};
  // A surrogate and code point zero both come out as EF BF BD, the UTF-8 of U+FFFD.
  for (const auto& [cp, utf8] : cases) {
    std::string out;
    AppendUtf8(out, cp);
    EXPECT_EQ(out, utf8) << static_cast<unsigned>(cp);
  }
}

}  // namespace
}  // namespace vandri
