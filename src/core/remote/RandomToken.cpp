/*
 * Makes and checks the tokens that key answer-page links.
 */
#include "core/remote/RandomToken.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <array>
#include <stdexcept>

#include "core/session/TextUtil.h"

namespace vandri {

std::string NewRandomToken() {
  std::array<unsigned char, 16> bytes{};
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
    throw std::runtime_error("random generator failed");
  }
  return EncodeHex(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool SameToken(std::string_view received, std::string_view issued) {
  // Sizes that differ fail before any byte comparison. An empty issued token never matches
  // anything.
  if (issued.empty() || received.size() != issued.size()) return false;
  // CRYPTO_memcmp takes the same time whatever the bytes hold.
  return CRYPTO_memcmp(received.data(), issued.data(), issued.size()) == 0;
}

}  // namespace vandri
