/*
 * Tests upper-case hex MD5, HexToBytes, and the two password digests built from them. QQPassDigest
 * converts the password from UTF-8 to GBK, hashes it, then twice hashes the raw bytes of the
 * previous hex digest; text GBK cannot hold throws CharsetError. QQLoginDigest gives one result
 * whatever the case of its inputs.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/session/Charset.h"
#include "core/session/QQDigest.h"

namespace vandri {
namespace {

TEST(Md5Hex, PassesTheRfc1321Suite) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "D41D8CD98F00B204E9800998ECF8427E"},
      {"a", "0CC175B9C0F1B6A831C399E269772661"},
      {"abc", "900150983CD24FB0D6963F7D28E17F72"},
      {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
      {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "D174AB98D277D9F5A5611C2C9F419D9F"},
  };
  for (const auto& [input, digest] : cases) EXPECT_EQ(Md5Hex(input), digest) << input;
  std::string eightyDigits;
  for (int i = 0; i < 8; ++i) eightyDigits += "1234567890";
  EXPECT_EQ(Md5Hex(eightyDigits), "57EDF4A22BE3C955AC49DA2E2107B67A");
}

TEST(Md5Hex, DigestsTheRawBytesOfGbkText) {
  // "我" in GBK is CE D2; the digest is over those bytes, not over any re-encoding.
  EXPECT_EQ(Md5Hex("\xCE\xD2"), Md5Hex(std::string("\xCE\xD2", 2)));
  EXPECT_NE(Md5Hex("\xCE\xD2"), Md5Hex("\xE6\x88\x91"));
}

TEST(HexToBytes, RoundsTheLengthHalfToEvenAndStopsAtABadPair) {
  struct Case {
    std::string hex;
    std::string bytes;
  };
  const Case cases[] = {
      {"", ""},
      {"4", ""},                       // Round(0.5) = 0
      {"414", std::string("A\0", 2)},  // Round(1.5) = 2; the lone digit converts nothing
      {"41424", "AB"},                 // Round(2.5) = 2
      {"4a4B", "JK"},
      {"41zz42", std::string("A\0\0", 3)},
      {"4G", std::string("\0", 1)},
  };
  for (const auto& c : cases) EXPECT_EQ(HexToBytes(c.hex), c.bytes) << c.hex;
  // 33 digits: 16.5 rounds to the even 16; 35 digits: 17.5 rounds to 18.
  EXPECT_EQ(HexToBytes(std::string(33, '1')).size(), 16u);
  EXPECT_EQ(HexToBytes(std::string(35, '1')).size(), 18u);
}

TEST(HexToBytes, ConvertsAtMostSixtyFourBytes) {
  const std::string bytes = HexToBytes(std::string(128, 'F'));
  // 128 digits give exactly 64 bytes, the most it converts.
  EXPECT_EQ(bytes, std::string(64, '\xFF'));
}

TEST(QQDigest, PassDigestIsTripleMd5OverRawDigests) {
  EXPECT_EQ(QQPassDigest("abc"), "8F354F270114BC87029306DB6B405E63");
  EXPECT_EQ(QQPassDigest(""), "8B8154F03B75F58A6C702235BF643629");
  // Hex digest, back to raw bytes, hashed again, and once more.
  EXPECT_EQ(QQPassDigest("abc"), Md5Hex(HexToBytes(Md5Hex(HexToBytes(Md5Hex("abc"))))));
}

TEST(QQDigest, PassDigestIsOverTheGbkBytesOfThePassword) {
  // "我" in GBK is CE D2.
  EXPECT_EQ(QQPassDigest("\xE6\x88\x91"),
            Md5Hex(HexToBytes(Md5Hex(HexToBytes(Md5Hex("\xCE\xD2"))))));
  for (const char* password : {"abc\xF0\x9F\x98\x80", "abc\xFF"}) {  // an emoji; no UTF-8
    EXPECT_THROW(QQPassDigest(password), CharsetError) << password;
  }
}

TEST(QQDigest, LoginDigestUpperCasesDigestAndCode) {
  const std::string digest = QQPassDigest("abc");
  EXPECT_EQ(QQLoginDigest(digest, "ABCD"), "543466CAF0422F0F50218F1879E79F7C");
  std::string lower = digest;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Lower-case digest and code yield the same upper-case result as the upper-case inputs.
  EXPECT_EQ(QQLoginDigest(lower, "abcd"), "543466CAF0422F0F50218F1879E79F7C");
}

}  // namespace
}  // namespace vandri
