#pragma once

#include <memory>
#include <optional>
#include <string>

namespace vandri {

// A place for the key that seals remembered digests, apart from the data folder, so that
// reading the folder is not enough to sign in. Keys are named by the folder they serve.
class SecretStore {
 public:
  virtual ~SecretStore() = default;
  // The key kept under `name`; nothing when there is none or no store answers.
  virtual std::optional<std::string> Lookup(const std::string& name) = 0;
  // Keeps `key` under `name`; false when no store takes it.
  virtual bool Store(const std::string& name, const std::string& key) = 0;
};

// The desktop's secret store: the Secret Service over D-Bus, through libsecret. Where the
// session has no message bus, or the bus no such service, it takes and gives nothing.
std::shared_ptr<SecretStore> DesktopSecretStore();

}  // namespace vandri
