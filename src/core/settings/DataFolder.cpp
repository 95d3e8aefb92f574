#include "core/settings/DataFolder.h"

#include <cstdlib>
#include <stdexcept>

namespace vandri {
namespace {

std::optional<std::string> NonEmpty(std::optional<std::string> value) {
  return value && !value->empty() ? value : std::nullopt;
}

}  // namespace

std::optional<std::string> ProcessEnv(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

std::filesystem::path ResolveDataFolder(const std::optional<std::string>& homeOption,
                                        const EnvLookup& env) {
  if (auto home = NonEmpty(homeOption)) return *home;
  if (auto home = NonEmpty(env("VANDRI_HOME"))) return *home;
  // The XDG rules ignore a relative XDG_DATA_HOME.
  if (auto xdg = NonEmpty(env("XDG_DATA_HOME")); xdg && std::filesystem::path(*xdg).is_absolute()) {
    return std::filesystem::path(*xdg) / "vandri";
  }
  if (auto user = NonEmpty(env("HOME"))) {
    return std::filesystem::path(*user) / ".local" / "share" / "vandri";
  }
  throw std::runtime_error("no data folder: give --home DIR or set VANDRI_HOME");
}

}  // namespace vandri
