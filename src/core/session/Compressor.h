#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vandri {

// A transfer that did not bring a usable answer: no connection, a time-out, an error status,
// a body too large or one that does not decompress.
struct TransportError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Decodes one body piece by piece as its reader asks for more, so that a large answer is never
// held decoded whole: gzip, zlib deflate and raw deflate (servers disagree on what "deflate"
// means), or a body that needs no decoding.
class BodyDecoder {
 public:
  // `encoding` is the Content-Encoding header's value; "" or "identity" passes the body as it
  // is. `body` must outlive the decoder. Throws TransportError for an unknown encoding.
  BodyDecoder(std::string_view body, std::string_view encoding, std::size_t cap);
  ~BodyDecoder();
  BodyDecoder(const BodyDecoder&) = delete;
  BodyDecoder& operator=(const BodyDecoder&) = delete;

  // Appends the next decoded bytes, at most `most` of them, to `out`; false once the text has
  // ended and nothing came. Throws TransportError for a corrupt or cut stream or a text over
  // the cap, before it appends the bytes past the cap.
  bool More(std::string& out, std::size_t most);
  // Whether the body is gzip, whose trailer names the decoded size.
  bool Gzip() const { return gzip_; }

 private:
  struct Stream;
  std::string_view rest_;  // of a body that needs no decoding
  std::unique_ptr<Stream> stream_;
  std::size_t cap_;
  std::size_t decoded_ = 0;
  bool gzip_ = false;
  bool ended_ = false;
};

// Decodes the bodies that game answers come in, whole. The size cap bounds the decoded text: a
// bomb is a failure.
class Compressor {
 public:
  static constexpr std::size_t kDefaultCap = 16 * 1024 * 1024;

  explicit Compressor(std::size_t cap = kDefaultCap) : cap_(cap) {}

  // The decoded text, allocated once, at its size. Throws TransportError for an unknown
  // encoding, a corrupt or cut stream, or a body over the cap.
  std::string Decode(std::string_view body, std::string_view encoding) const;
  // The same; a body that needs no decoding is moved into the answer rather than copied.
  std::string Decode(std::string&& body, std::string_view encoding) const;

  std::size_t Cap() const { return cap_; }

 private:
  std::size_t cap_;
};

}  // namespace vandri
