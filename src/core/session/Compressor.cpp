#include "core/session/Compressor.h"

#include <zlib.h>

#include "core/session/TextUtil.h"

namespace vandri {

std::string Compressor::Inflate(std::string_view body, int windowBits) const {
  z_stream stream{};
  if (inflateInit2(&stream, windowBits) != Z_OK) throw TransportError("zlib is not available");
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
  stream.avail_in = static_cast<uInt>(body.size());
  std::string out;
  char buffer[16384];
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof buffer;
    rc = inflate(&stream, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) break;
    out.append(buffer, sizeof buffer - stream.avail_out);
    if (out.size() > cap_) {
      inflateEnd(&stream);
      throw TransportError("answer larger than " + std::to_string(cap_) + " bytes when decoded");
    }
    if (rc == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) break;  // input ran out
  }
  inflateEnd(&stream);
  if (rc != Z_STREAM_END) throw TransportError("compressed answer is corrupt or cut short");
  return out;
}

std::string Compressor::Decode(std::string_view body, std::string_view encoding) const {
  const std::string name = AsciiUpper(encoding);
  if (name.empty() || name == "IDENTITY") {
    if (body.size() > cap_)
      throw TransportError("answer larger than " + std::to_string(cap_) + " bytes");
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
