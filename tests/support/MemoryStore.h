#pragma once

#include <map>
#include <optional>
#include <string>

#include "core/session/SecretStore.h"

namespace vandri {

// A secret store in memory, in place of the desktop's; `answers` false plays a session without.
class MemoryStore : public SecretStore {
 public:
  std::optional<std::string> Lookup(const std::string& name) override {
    if (!answers) return std::nullopt;
    const auto it = keys.find(name);
    return it == keys.end() ? std::nullopt : std::optional<std::string>(it->second);
  }
  bool Store(const std::string& name, const std::string& key) override {
    if (!answers) return false;
    keys[name] = key;
    return true;
  }
  bool answers = true;
  std::map<std::string, std::string> keys;
};

}  // namespace vandri
