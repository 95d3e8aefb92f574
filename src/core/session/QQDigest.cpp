/*
 * Computes the login's password digests with OpenSSL's EVP MD5, alternating hex text and raw
 * bytes: each round's 32 hex digits are turned back into 16 bytes before the next MD5.
 */
#include "core/session/QQDigest.h"

#include <openssl/evp.h>

#include <cmath>
#include <memory>
#include <stdexcept>

#include "core/session/Charset.h"
#include "core/session/TextUtil.h"

namespace vandri {
namespace {

constexpr std::size_t kMaxHexBytes = 64;

}  // namespace

std::string Md5Hex(std::string_view text) {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1 ||
      EVP_DigestUpdate(ctx.get(), text.data(), text.size()) != 1 ||
      EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1) {
    // Any failed step of the EVP sequence, including a context that could not be made, ends here.
    throw std::runtime_error("MD5 is not available");
  }
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  hex.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    hex.push_back(kDigits[digest[i] >> 4]);
    hex.push_back(kDigits[digest[i] & 0x0F]);
  }
  return hex;
}

std::string HexToBytes(std::string_view hex) {
  // Banker's rounding of length / 2: 33 digits give 16 bytes, 35 give 18.
  const auto size = static_cast<std::size_t>(std::nearbyint(static_cast<double>(hex.size()) / 2.0));
  std::string bytes(size, '\0');
  // Three bounds: 64 bytes, a full pair left in the text, and the rounded size; 35 digits give 18
  // bytes, but pair 17 has no second digit, so byte 17 stays zero.
  for (std::size_t i = 0; i < kMaxHexBytes && 2 * i + 1 < hex.size() && i < size; ++i) {
    const int high = HexDigitValue(hex[2 * i]);
    const int low = HexDigitValue(hex[2 * i + 1]);
    if (high < 0 || low < 0) break;
    bytes[i] = static_cast<char>((high << 4) | low);
  }
  return bytes;
}

std::string QQPassDigest(std::string_view password) {
  // The login page digests the password in the game's code page.
  const std::string first = Md5Hex(Utf8ToGbk(password));
  // Each HexToBytes here gets 32 digits and so yields 16 bytes: the raw digest, not its hex.
  const std::string second = Md5Hex(HexToBytes(first));
  return Md5Hex(HexToBytes(second));
}

std::string QQLoginDigest(std::string_view passDigest, std::string_view verifyCode) {
  // Upper-casing makes a remembered digest stored in lower case give the same p as a freshly
  // computed one.
  return Md5Hex(AsciiUpper(passDigest) + AsciiUpper(verifyCode));
}

}  // namespace vandri
