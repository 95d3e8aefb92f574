#include "core/session/Compressor.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>

#include "core/session/TextUtil.h"

namespace vandri {
namespace {

// Deflate writes no more than 1032 decoded bytes per byte it packs: no stream decodes to more.
constexpr std::size_t kMostExpansion = 1032;
// The gzip header (10 bytes) and trailer (CRC-32 and size, 8 bytes) around the smallest stream.
constexpr std::size_t kSmallestGzip = 18;

// Inflates `body`, handing each decoded piece to take(data, size) as it comes; throws for a stream
// that is corrupt, cut short or decodes to more than `cap` bytes, before handing on the piece
// past the cap.
template <class Take>
void InflateEach(std::string_view body, int windowBits, std::size_t cap, Take&& take) {
  z_stream stream{};
  if (inflateInit2(&stream, windowBits) != Z_OK) throw TransportError("zlib is not available");
  struct End {
    z_stream& stream;
    ~End() { inflateEnd(&stream); }
  } end{stream};
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
  stream.avail_in = static_cast<uInt>(body.size());
  std::size_t decoded = 0;
  char buffer[16384];
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof buffer;
    rc = inflate(&stream, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) break;
    const std::size_t piece = sizeof buffer - stream.avail_out;
    decoded += piece;
    if (decoded > cap) {
      throw TransportError("answer larger than " + std::to_string(cap) + " bytes when decoded");
    }
    take(buffer, piece);
    if (rc == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) break;  // input ran out
  }
  if (rc != Z_STREAM_END) throw TransportError("compressed answer is corrupt or cut short");
}

// The decoded size that gzip's trailer gives (mod 2^32), believed no further than the body could
// decode to and the cap allows, so that a trailer that lies reserves no more than that; 0 when
// there is nothing to believe.
std::size_t TrailerSize(std::string_view body, std::size_t cap) {
  if (body.size() < kSmallestGzip) return 0;
  std::uint32_t size = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    size |= std::uint32_t{static_cast<unsigned char>(body[body.size() - 4 + i])} << (8 * i);
  }
  if (size > cap) return 0;  // a true one is refused at the cap anyway
  return std::min<std::size_t>(size, body.size() * kMostExpansion);
}

}  // namespace

std::string Compressor::Inflate(std::string_view body, int windowBits) const {
  // The text is made at its final size, never grown by doubling and copying: for a large answer
  // the old and the new copy would be held at once. Gzip names the size in its trailer; a zlib
  // or raw deflate stream is counted through once first.
  std::size_t expected = 0;
  if (windowBits > MAX_WBITS) {
    expected = TrailerSize(body, cap_);
  } else {
    InflateEach(body, windowBits, cap_, [&](const char*, std::size_t piece) { expected += piece; });
  }
  std::string out;
  out.reserve(expected);
  InflateEach(body, windowBits, cap_,
              [&](const char* data, std::size_t piece) { out.append(data, piece); });
  // A trailer that promised more than came leaves no reservation behind.
  if (expected > out.size()) out.shrink_to_fit();
  return out;
}

void Compressor::CheckCap(std::string_view body) const {
  if (body.size() > cap_)
    throw TransportError("answer larger than " + std::to_string(cap_) + " bytes");
}

bool Compressor::Plain(std::string_view encoding) {
  return encoding.empty() || AsciiUpper(encoding) == "IDENTITY";
}

std::string Compressor::Decode(std::string&& body, std::string_view encoding) const {
  if (!Plain(encoding)) return Decode(std::string_view(body), encoding);
  CheckCap(body);
  return std::move(body);
}

std::string Compressor::Decode(std::string_view body, std::string_view encoding) const {
  const std::string name = AsciiUpper(encoding);
  if (Plain(name)) {
    CheckCap(body);
    return std::string(body);
  }
  if (name == "GZIP" || name == "X-GZIP") return Inflate(body, 16 + MAX_WBITS);
  if (name == "DEFLATE") {
    // A zlib stream starts with a header whose first byte names method 8; else it is raw deflate.
    const bool zlibHeader =
        body.size() >= 2 && (static_cast<unsigned char>(body[0]) & 0x0F) == 8 &&
        ((static_cast<unsigned char>(body[0]) << 8) | static_cast<unsigned char>(body[1])) % 31 ==
            0;
    return Inflate(body, zlibHeader ? MAX_WBITS : -MAX_WBITS);
  }
  throw TransportError("unknown content encoding \"" + std::string(encoding) + "\"");
}

}  // namespace vandri
