#include <gtest/gtest.h>

#include <cstdint>

#include "core/session/Compressor.h"
#include "support/Deflate.h"

namespace vandri {
namespace {

using test::Deflate;

// The gzip body with the decoded size its trailer names replaced by `size`.
std::string WithTrailerSize(std::string gzip, std::uint32_t size) {
  for (std::size_t i = 0; i < 4; ++i) {
    gzip[gzip.size() - 4 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
  }
  return gzip;
}

const std::string kAnswer = "<QQHOME code=\"0\"><user nick=\"&#39764;\"/></QQHOME>";

// A catalogue-like text of some 200 kB, larger than any buffer the decoder works through.
std::string LargeText() {
  std::string text = "<card_info>";
  for (int id = 1; text.size() < 200000; ++id) {
    text += "<card id=\"" + std::to_string(id) + "\" name=\"春风之秋月\" theme_id=\"" +
            std::to_string(id / 14) + "\" price=\"10\"/>";
  }
  return text + "</card_info>";
}

TEST(Compressor, DecodesEveryFormOfTheAnswer) {
  const Compressor compressor;
  const std::pair<std::string, std::string> cases[] = {{"gzip", Deflate(kAnswer, 31)},
                                                       {"deflate", Deflate(kAnswer, 15)},
                                                       {"deflate", Deflate(kAnswer, -15)},
                                                       {"GZIP", Deflate(kAnswer, 31)},
                                                       {"", kAnswer},
                                                       {"identity", kAnswer}};
  for (const auto& [encoding, body] : cases) {
    EXPECT_EQ(compressor.Decode(body, encoding), kAnswer) << encoding;
    EXPECT_EQ(compressor.Decode(std::string(body), encoding), kAnswer) << encoding << ", moved";
  }
}

// The text is allocated at its size, not grown by doubling: gzip's trailer names it, a zlib or
// raw deflate stream is counted first.
TEST(Compressor, TheTextComesOutAtItsSize) {
  const std::string text = LargeText();
  const Compressor compressor(1024 * 1024);
  const std::pair<const char*, int> forms[] = {{"gzip", 31}, {"deflate", 15}, {"deflate", -15}};
  for (const auto& [encoding, windowBits] : forms) {
    const std::string decoded = compressor.Decode(Deflate(text, windowBits), encoding);
    EXPECT_EQ(decoded, text) << windowBits;
    EXPECT_LE(decoded.capacity(), text.size() + text.size() / 16) << windowBits;
  }
}

// A cut stream and a trailer that lies about the size (too small, too large, more than the
// body can hold, over the cap, zero) are refused, never decoded in part or reserved for.
TEST(Compressor, ACutStreamOrALyingTrailerIsRefused) {
  const Compressor compressor(1024 * 1024);
  const std::string gzip = Deflate(kAnswer, 31);
  const std::string text = LargeText();
  const std::string large = Deflate(text, 31);
  const std::pair<const char*, std::string> broken[] = {
      {"half", gzip.substr(0, gzip.size() / 2)},
      {"without its trailer", gzip.substr(0, gzip.size() - 8)},
      {"without its size", gzip.substr(0, gzip.size() - 4)},
      {"a large one cut short", large.substr(0, large.size() - 100)},
      {"the header alone", gzip.substr(0, 10)},
      {"not compressed at all", "not compressed at all"},
      {"size too small", WithTrailerSize(large, 100)},
      {"size too large", WithTrailerSize(large, static_cast<std::uint32_t>(text.size() * 3))},
      {"more than the body holds", WithTrailerSize(large, 1000 * 1000)},
      {"over the cap", WithTrailerSize(large, 1024 * 1024 + 1)},
      {"the largest size", WithTrailerSize(large, 0xFFFFFFFFu)},
      {"size zero", WithTrailerSize(large, 0)},
  };
  for (const auto& [what, body] : broken) {
    try {
      compressor.Decode(body, "gzip");
      ADD_FAILURE() << what << " decoded";
    } catch (const TransportError& e) {
      EXPECT_STREQ(e.what(), "compressed answer is corrupt or cut short") << what;
    }
  }
  EXPECT_THROW(compressor.Decode(kAnswer, "br"), TransportError);
}

// A text over the cap is refused in every form, also when the trailer says it is small; one of
// the cap's size is not.
TEST(Compressor, ATextOverTheCapIsRefusedInEveryForm) {
  constexpr std::size_t kCap = 64 * 1024;
  const Compressor small(kCap);
  // Well past the cap, so that the decoder meets the cap before the stream's end.
  const std::string over(kCap * 4, '\0');
  const std::string fits(kCap, '\0');
  const std::pair<const char*, int> forms[] = {{"gzip", 31}, {"deflate", 15}, {"deflate", -15}};
  for (const auto& [encoding, windowBits] : forms) {
    SCOPED_TRACE(windowBits);
    EXPECT_EQ(small.Decode(Deflate(fits, windowBits), encoding).size(), kCap);
    std::string body = Deflate(over, windowBits);
    if (windowBits == 31) body = WithTrailerSize(body, 10);
    try {
      small.Decode(body, encoding);
      ADD_FAILURE() << "decoded past the cap";
    } catch (const TransportError& e) {
      EXPECT_STREQ(e.what(), "answer larger than 65536 bytes when decoded");
    }
  }
  // A megabyte of zeros packs into a kilobyte; the cap refuses it without inflating it all.
  EXPECT_THROW(small.Decode(Deflate(std::string(1 << 20, '\0'), 31), "gzip"), TransportError);
  EXPECT_THROW(small.Decode(std::string(kCap + 1, 'x'), ""), TransportError);
  EXPECT_THROW(small.Decode(std::string_view(over), "identity"), TransportError);
}

}  // namespace
}  // namespace vandri
