#include <gtest/gtest.h>
#include <zlib.h>

#include "core/session/Compressor.h"

namespace vandri {
namespace {

std::string Deflate(const std::string& data, int windowBits) {
  z_stream s{};
  deflateInit2(&s, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&s, data.size()), '\0');
  s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  s.avail_in = static_cast<uInt>(data.size());
  s.next_out = reinterpret_cast<Bytef*>(out.data());
  s.avail_out = static_cast<uInt>(out.size());
  deflate(&s, Z_FINISH);
  out.resize(s.total_out);
  deflateEnd(&s);
  return out;
}

const std::string kAnswer = "<QQHOME code=\"0\"><user nick=\"&#39764;\"/></QQHOME>";

TEST(Compressor, DecodesEveryFormOfTheAnswer) {
  const Compressor compressor;
  const std::pair<std::string, std::string> cases[] = {{"gzip", Deflate(kAnswer, 31)},
                                                       {"deflate", Deflate(kAnswer, 15)},
                                                       {"deflate", Deflate(kAnswer, -15)},
                                                       {"GZIP", Deflate(kAnswer, 31)},
                                                       {"", kAnswer},
                                                       {"identity", kAnswer}};
  for (const auto& [encoding, body] : cases)
    EXPECT_EQ(compressor.Decode(body, encoding), kAnswer) << encoding;
}

TEST(Compressor, ABrokenOrOversizedStreamIsATransportFailure) {
  const Compressor compressor;
  const std::string gzip = Deflate(kAnswer, 31);
  EXPECT_THROW(compressor.Decode(gzip.substr(0, gzip.size() / 2), "gzip"), TransportError);
  EXPECT_THROW(compressor.Decode("not compressed at all", "gzip"), TransportError);
  EXPECT_THROW(compressor.Decode(kAnswer, "br"), TransportError);
  // A megabyte of zeros packs into a kilobyte; a small cap refuses it without inflating it all.
  const Compressor small(64 * 1024);
  EXPECT_THROW(small.Decode(Deflate(std::string(1 << 20, '\0'), 31), "gzip"), TransportError);
  EXPECT_THROW(small.Decode(std::string(65 * 1024, 'x'), ""), TransportError);
}

}  // namespace
}  // namespace vandri
