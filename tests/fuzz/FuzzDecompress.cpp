#include "core/session/Compressor.h"
#include "fuzz/FuzzSupport.h"

// The first byte picks the Content-Encoding, the rest is the body.
VANDRI_FUZZ_TARGET(decompress) {
  if (size == 0) return 0;
  static const char* const kEncodings[] = {"gzip", "deflate", "identity", ""};
  const vandri::Compressor compressor(1024 * 1024);
  try {
    const std::string decoded =
        compressor.Decode(vandri::fuzz::Text(data + 1, size - 1), kEncodings[data[0] % 4]);
    if (decoded.size() > compressor.Cap()) vandri::fuzz::Broken("the cap did not hold");
  } catch (const vandri::TransportError&) {
  }
  return 0;
}
