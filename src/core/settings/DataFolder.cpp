#include "core/settings/DataFolder.h"

#include <cstdlib>
#include <stdexcept>

#include "core/session/PrivateFiles.h"
#include "core/session/TextUtil.h"

namespace vandri {
namespace {

std::optional<std::string> NonEmpty(std::optional<std::string> value) {
  return value && !value->empty() ? value : std::nullopt;
}

// What the program keeps in the data folder, apart from its own files there (always 0600): the
// settings, records and logs of the accounts, and the practice accounts' own data folder. Other
// things the user put there are left alone.
constexpr const char* kKeptFolders[] = {"card", "vd", "practice"};

bool IsKeptFolder(const std::string& name) {
  for (const char* kept : kKeptFolders) {
    if (EqualsIgnoreCase(name, kept)) return true;
  }
  return false;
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

void OpenDataFolder(const std::filesystem::path& folder) {
  CreatePrivateFolders(folder);
  MakePrivate(folder);
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (IsKeptFolder(entry.path().filename().string())) MakePrivateTree(entry.path());
  }
}

}  // namespace vandri
