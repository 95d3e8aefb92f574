#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vandri {

// Protects a remembered password digest at rest: AES-256-GCM under a key of this user's, kept in
// a file only the user may read (0600), made on first use.
class SecretBox {
 public:
  explicit SecretBox(std::filesystem::path keyFile) : keyFile_(std::move(keyFile)) {}

  // "aesgcm:" and the hex of nonce, tag and cipher text. Throws std::runtime_error.
  std::string Seal(std::string_view secret) const;
  // The secret, or nothing when the text was not sealed with this key or was altered.
  std::optional<std::string> Open(std::string_view sealed) const;

  static bool IsSealed(std::string_view text) { return text.starts_with("aesgcm:"); }

 private:
  std::string Key(bool create) const;

  std::filesystem::path keyFile_;
};

}  // namespace vandri
