/*
 * Keeps one key for each folder name in the desktop's secret service through libsecret, as hex
 * text under a schema whose only attribute is "folder". Lookup and Store first check that a
 * session bus can be found, then make a blocking call. A GError is freed and shows only as nullopt
 * or false.
 */
#include <libsecret/secret.h>

#include <cstdlib>
#include <filesystem>

#include "core/session/SecretStore.h"
#include "core/session/TextUtil.h"

namespace vandri {
namespace {

const SecretSchema* KeySchema() {
  // Built once on first call; the static keeps the returned pointer valid for every later
  // libsecret call.
  static const SecretSchema schema = [] {
    SecretSchema s{};
    s.name = "org.vandri.AccountsKey";
    s.flags = SECRET_SCHEMA_NONE;
    s.attributes[0] = {"folder", SECRET_SCHEMA_ATTRIBUTE_STRING};
    // The entry with a null name ends the attribute list.
    s.attributes[1] = {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING};
    return s;
  }();
  return &schema;
}

// Without a session bus the library would try to start one; there is then no store to ask.
bool SessionBusKnown() {
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) {
    return true;
  }
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::error_code ec;
  return runtime != nullptr && *runtime != '\0' &&
         std::filesystem::exists(std::filesystem::path(runtime) / "bus", ec);
}

class SecretService final : public SecretStore {
 public:
  std::optional<std::string> Lookup(const std::string& name) override {
    if (!SessionBusKnown()) return std::nullopt;
    GError* error = nullptr;
    // No cancellable; the attribute name and value pairs end with nullptr and match the schema's
    // one attribute.
    gchar* text =
        secret_password_lookup_sync(KeySchema(), nullptr, &error, "folder", name.c_str(), nullptr);
    if (error != nullptr) g_error_free(error);
    if (text == nullptr) return std::nullopt;
    // Kept as hex: the service holds text.
    std::optional<std::string> key = DecodeHex(text);
    // The looked-up text is freed only after DecodeHex has read it.
    secret_password_free(text);
    return key;
  }

  bool Store(const std::string& name, const std::string& key) override {
    if (!SessionBusKnown()) return false;
    GError* error = nullptr;
    const gboolean stored = secret_password_store_sync(
        KeySchema(), SECRET_COLLECTION_DEFAULT, "Vandri: key of the remembered passwords",
        EncodeHex(key).c_str(), nullptr, &error, "folder", name.c_str(), nullptr);
    if (error != nullptr) g_error_free(error);
    return stored == TRUE;
  }
};

}  // namespace

std::shared_ptr<SecretStore> DesktopSecretStore() {
  return std::make_shared<SecretService>();
}

}  // namespace vandri
