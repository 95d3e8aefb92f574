#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vandri {

// A transfer that did not bring a usable answer: no connection, a time-out, an error status,
// a body too large or one that does not decompress.
struct TransportError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Decodes the bodies that game answers come in: gzip, zlib deflate and raw deflate (servers
// disagree on what "deflate" means). The size cap bounds the decoded text: a bomb is a failure.
class Compressor {
 public:
  static constexpr std::size_t kDefaultCap = 16 * 1024 * 1024;

  explicit Compressor(std::size_t cap = kDefaultCap) : cap_(cap) {}

  // `encoding` is the Content-Encoding header's value; "" or "identity" passes the body as it is.
  // The decoded text is allocated once, at its size. Throws TransportError for an unknown
  // encoding, a corrupt or cut stream, or a body over the cap.
  std::string Decode(std::string_view body, std::string_view encoding) const;
  // The same; a body that needs no decoding is moved into the answer rather than copied.
  std::string Decode(std::string&& body, std::string_view encoding) const;

  std::size_t Cap() const { return cap_; }

 private:
  std::string Inflate(std::string_view body, int windowBits) const;
  void CheckCap(std::string_view body) const;
  static bool Plain(std::string_view encoding);

  std::size_t cap_;
};

}  // namespace vandri
