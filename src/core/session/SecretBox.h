#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/session/SecretStore.h"

namespace vandri {

// Protects a remembered password digest at rest: AES-256-GCM under a key of this user's, made on
// first use. The key lives in `store` where one answers; otherwise, and for files from before,
// in `keyFile`, which only the user may read (0600). A key file found while a store answers
// moves into the store, so that the folder alone no longer opens the digests.
class SecretBox {
 public:
  explicit SecretBox(std::filesystem::path keyFile, std::shared_ptr<SecretStore> store = nullptr)
      : keyFile_(std::move(keyFile)), store_(std::move(store)) {}

  // "aesgcm:" and the hex of nonce, tag and cipher text. Throws std::runtime_error.
  std::string Seal(std::string_view secret) const;
  // The secret, or nothing when the text was not sealed with this key or was altered.
  std::optional<std::string> Open(std::string_view sealed) const;

  static bool IsSealed(std::string_view text) { return text.starts_with("aesgcm:"); }

 private:
  std::string Key(bool create) const;

  std::string StoreName() const;

  std::filesystem::path keyFile_;
  std::shared_ptr<SecretStore> store_;
};

}  // namespace vandri
