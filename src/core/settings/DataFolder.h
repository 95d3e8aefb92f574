#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace vandri {

using EnvLookup = std::function<std::optional<std::string>(const char* name)>;

// The process environment, for ResolveDataFolder.
std::optional<std::string> ProcessEnv(const char* name);

// Where everything the program keeps lives: `--home DIR` when given, else $VANDRI_HOME, else
// $XDG_DATA_HOME/vandri, else ~/.local/share/vandri. Throws std::runtime_error when none of them
// can be found.
std::filesystem::path ResolveDataFolder(const std::optional<std::string>& homeOption,
                                        const EnvLookup& env = ProcessEnv);

// Makes `folder` (0700) when it is missing, and takes the group's and the others' access away
// from it and from the folders it keeps the accounts' files in, as older versions left them
// open to everyone. Throws FileError when the folder cannot be made.
void OpenDataFolder(const std::filesystem::path& folder);

}  // namespace vandri
