/*
 * Seals a secret with AES-256-GCM under a 32-byte key of the user's and opens it again. Seal and
 * Open both get the key through Key. Key takes a key file first, if one exists, and moves it into
 * the store when the store takes it and gives it back. Otherwise it takes a key from the store,
 * and only Seal may make a new random key, kept in the store or, failing that, in the key file.
 * Sealed text is the prefix plus the hex of nonce, tag and cipher text, so Open splits the decoded
 * bytes at the fixed offsets 12 and 28.
 */
#include "core/session/SecretBox.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <stdexcept>

#include "core/session/AtomicFile.h"
#include "core/session/SmallFile.h"
#include "core/session/TextUtil.h"

namespace vandri {
namespace {

// 32 bytes is the AES-256 key size; a key file of any other length is refused as damaged, and a
// stored key of another length is passed over.
constexpr std::size_t kKeyBytes = 32;
// 12 bytes is GCM's default IV length in OpenSSL, so no call to set the IV length is needed.
constexpr std::size_t kNonceBytes = 12;
constexpr std::size_t kTagBytes = 16;
constexpr std::string_view kPrefix = "aesgcm:";

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

const unsigned char* Bytes(std::string_view s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

}  // namespace

// Two relative paths to the same folder find the same key, because the key is named by the
// absolute, normalized key file path: "data/./key" run from /home/u gives "/home/u/data/key". When
// absolute() fails, the path as given is normalized instead.
std::string SecretBox::StoreName() const {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(keyFile_, ec);
  return (ec ? keyFile_ : absolute).lexically_normal().string();
}

std::string SecretBox::Key(bool create) const {
  std::error_code ec;
  if (std::filesystem::exists(keyFile_, ec)) {
    std::string key = ReadSmallFile(keyFile_);
    if (key.size() != kKeyBytes)
      throw std::runtime_error("key file " + keyFile_.string() + " is damaged");
    // Removed only once the store gives the key back.
    if (store_ && store_->Store(StoreName(), key) && store_->Lookup(StoreName()) == key) {
      // Errors are swallowed through ec, so a file that cannot be removed stays and is offered to
      // the store again on a later call.
      std::filesystem::remove(keyFile_, ec);
    }
    return key;
  }
  // With no key file, a stored key counts only if it is exactly 32 bytes; otherwise this falls
  // through as if no key were kept.
  if (store_) {
    if (auto key = store_->Lookup(StoreName()); key && key->size() == kKeyBytes) return *key;
  }
  // Open passes false so that opening never makes a key; the empty string tells it no key exists.
  if (!create) return {};
  std::string key(kKeyBytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), static_cast<int>(key.size())) != 1) {
    throw std::runtime_error("no random bytes for a key");
  }
  if (store_ && store_->Store(StoreName(), key)) return key;
  WriteFileAtomically(keyFile_, key);  // mode 0600
  return key;
}

std::string SecretBox::Seal(std::string_view secret) const {
  const std::string key = Key(true);
  std::string nonce(kNonceBytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), static_cast<int>(nonce.size())) !=
      1) {
    throw std::runtime_error("no random bytes for a nonce");
  }
  CipherContext ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  // In GCM the cipher text is as long as the secret; the spare 16 bytes are cut off by the resize
  // after Final.
  std::string cipher(secret.size() + 16, '\0');
  int length = 0;
  int total = 0;
  std::string tag(kTagBytes, '\0');
  if (!ctx ||
      EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, Bytes(key), Bytes(nonce)) != 1 ||
      EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(cipher.data()), &length,
                        Bytes(secret), static_cast<int>(secret.size())) != 1) {
    throw std::runtime_error("encryption failed");
  }
  total = length;
  // Final must run before GET_TAG, since the tag is only complete once encryption is finished.
  if (EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(cipher.data()) + total,
                          &length) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, tag.data()) != 1) {
    throw std::runtime_error("encryption failed");
  }
  cipher.resize(static_cast<std::size_t>(total + length));
  // A 5-byte secret gives 12 + 16 + 5 = 33 bytes, which is 66 hex digits after "aesgcm:".
  return std::string(kPrefix) + EncodeHex(nonce + tag + cipher);
}

std::optional<std::string> SecretBox::Open(std::string_view sealed) const {
  if (!IsSealed(sealed)) return std::nullopt;
  const auto decoded = DecodeHex(sealed.substr(kPrefix.size()));
  // Fewer than 28 bytes cannot hold nonce and tag; exactly 28 is a sealed empty secret.
  if (!decoded || decoded->size() < kNonceBytes + kTagBytes) return std::nullopt;
  const std::string& bytes = *decoded;
  std::string key;
  // Key throws on a damaged or unreadable key file; Open turns that into nothing, like any other
  // text it cannot open.
  try {
    key = Key(false);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (key.empty()) return std::nullopt;
  const std::string_view nonce = std::string_view(bytes).substr(0, kNonceBytes);
  std::string tag(bytes.substr(kNonceBytes, kTagBytes));
  const std::string_view cipher = std::string_view(bytes).substr(kNonceBytes + kTagBytes);
  CipherContext ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  std::string plain(cipher.size() + 16, '\0');
  int length = 0;
  if (!ctx ||
      EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, Bytes(key), Bytes(nonce)) != 1 ||
      EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &length,
                        Bytes(cipher), static_cast<int>(cipher.size())) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) != 1) {
    return std::nullopt;
  }
  int last = 0;
  if (EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + length,
                          &last) != 1) {
    return std::nullopt;  // wrong key or altered text
  }
  plain.resize(static_cast<std::size_t>(length + last));
  return plain;
}

}  // namespace vandri
