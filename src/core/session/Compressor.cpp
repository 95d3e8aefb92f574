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
// What one step of decoding adds when the text's size is not known.
constexpr std::size_t kStep = 16384;

bool Plain(std::string_view encoding) {
  return encoding.empty() || AsciiUpper(encoding) == "IDENTITY";
}

void CheckCap(std::size_t size, std::size_t cap) {
  if (size > cap) throw TransportError("answer larger than " + std::to_string(cap) + " bytes");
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

struct BodyDecoder::Stream {
  z_stream z{};
  ~Stream() { inflateEnd(&z); }
};

BodyDecoder::BodyDecoder(std::string_view body, std::string_view encoding, std::size_t cap)
    : cap_(cap) {
  if (Plain(encoding)) {
    CheckCap(body.size(), cap);
    rest_ = body;
    return;
  }
  const std::string name = AsciiUpper(encoding);
  int windowBits = 0;
  if (name == "GZIP" || name == "X-GZIP") {
    windowBits = 16 + MAX_WBITS;
    gzip_ = true;
  } else if (name == "DEFLATE") {
    // A zlib stream starts with a header whose first byte names method 8; else it is raw deflate.
    const bool zlibHeader =
        body.size() >= 2 && (static_cast<unsigned char>(body[0]) & 0x0F) == 8 &&
        ((static_cast<unsigned char>(body[0]) << 8) | static_cast<unsigned char>(body[1])) % 31 ==
            0;
    windowBits = zlibHeader ? MAX_WBITS : -MAX_WBITS;
  } else {
    throw TransportError("unknown content encoding \"" + std::string(encoding) + "\"");
  }
  auto stream = std::make_unique<Stream>();
  if (inflateInit2(&stream->z, windowBits) != Z_OK) throw TransportError("zlib is not available");
  stream->z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
  stream->z.avail_in = static_cast<uInt>(body.size());
  stream_ = std::move(stream);
}

BodyDecoder::~BodyDecoder() = default;

bool BodyDecoder::More(std::string& out, std::size_t most) {
  if (ended_ || most == 0) return false;
  if (!stream_) {
    const std::string_view piece = rest_.substr(0, most);
    rest_.remove_prefix(piece.size());
    ended_ = rest_.empty();
    out.append(piece);
    return !piece.empty();
  }
  z_stream& z = stream_->z;
  const std::size_t had = out.size();
  out.resize(had + most);
  z.next_out = reinterpret_cast<Bytef*>(out.data() + had);
  z.avail_out = static_cast<uInt>(most);
  int rc = Z_OK;
  // Until the room is full or the stream ends: zlib may stop short of either.
  while (z.avail_out != 0 && rc == Z_OK) {
    const uInt before = z.avail_out;
    rc = inflate(&z, Z_NO_FLUSH);
    if (rc == Z_OK && z.avail_in == 0 && z.avail_out == before) break;  // the input ran out
  }
  const std::size_t got = most - z.avail_out;
  out.resize(had + got);
  if (rc != Z_OK && rc != Z_STREAM_END) {
    throw TransportError("compressed answer is corrupt or cut short");
  }
  decoded_ += got;
  if (decoded_ > cap_) {
    out.resize(had);
    throw TransportError("answer larger than " + std::to_string(cap_) + " bytes when decoded");
  }
  if (rc == Z_STREAM_END) {
    ended_ = true;
  } else if (z.avail_out != 0) {
    throw TransportError("compressed answer is corrupt or cut short");
  }
  return got != 0;
}

std::string Compressor::Decode(std::string_view body, std::string_view encoding) const {
  if (Plain(encoding)) {
    CheckCap(body.size(), cap_);
    return std::string(body);
  }
  // The text is made at its final size, never grown by doubling and copying: for a large answer
  // the old and the new copy would be held at once. Gzip names the size in its trailer; a zlib
  // or raw deflate stream is counted through once first.
  std::size_t expected = 0;
  BodyDecoder decoder(body, encoding, cap_);
  if (decoder.Gzip()) {
    expected = TrailerSize(body, cap_);
  } else {
    BodyDecoder counting(body, encoding, cap_);
    std::string scratch;
    while (counting.More(scratch, kStep)) {
      expected += scratch.size();
      scratch.clear();
    }
  }
  std::string out;
  out.reserve(expected);
  while (decoder.More(out, out.capacity() > out.size() ? out.capacity() - out.size() : kStep)) {
  }
  // A trailer that promised more than came leaves no reservation behind.
  if (expected > out.size()) out.shrink_to_fit();
  return out;
}

std::string Compressor::Decode(std::string&& body, std::string_view encoding) const {
  if (!Plain(encoding)) return Decode(std::string_view(body), encoding);
  CheckCap(body.size(), cap_);
  return std::move(body);
}

}  // namespace vandri
