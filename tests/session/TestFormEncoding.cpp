/*
 * Tests FormEncode and FormDecode: bytes outside letters, digits and *@._-$!'() become upper-case
 * %XX and a space "+", decoding takes either hex case and "%%", and a "%" without a valid pair
 * throws FormDecodeError.
 */
#include <gtest/gtest.h>

#include "core/session/FormEncoding.h"

namespace vandri {
namespace {

TEST(FormEncoding, EncodesAsTheSettingsFilesDo) {
  EXPECT_EQ(FormEncode("C:\\Sound\\a b.wav"), "C%3A%5CSound%5Ca+b.wav");
  EXPECT_EQ(FormEncode("*@._-$!'()"), "*@._-$!'()");
  EXPECT_EQ(FormEncode("\xE9\xAD\x94/%+\n"), "%E9%AD%94%2F%25%2B%0A");
}

TEST(FormEncoding, DecodesAndRoundTrips) {
  EXPECT_EQ(FormDecode("C%3a%5CSound+x.wav"), "C:\\Sound x.wav");
  EXPECT_EQ(FormDecode("100%%"), "100%");
  const std::string path = "/home/\xE7\x94\xA8\xE6\x88\xB7/my sounds/ding (1).wav";
  EXPECT_EQ(FormDecode(FormEncode(path)), path);
}

TEST(FormEncoding, ABrokenPercentSequenceIsAnError) {
  for (const char* text : {"%", "%4", "%G1", "abc%z9"}) {
    EXPECT_THROW(FormDecode(text), FormDecodeError) << text;
  }
}

}  // namespace
}  // namespace vandri
