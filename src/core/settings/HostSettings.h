#pragma once

#include <filesystem>
#include <string>

#include "core/session/HostAddresses.h"

namespace vandri {

using HostSettings = HostAddresses;

// The file in the data folder that holds them.
std::filesystem::path HostSettingsPath(const std::filesystem::path& dataFolder);

// Reads "hosts.json"; a missing file gives the defaults (the practice server on loopback), a
// key left out keeps its default. Malformed JSON, an unknown key, a value that is no http(s)
// address or a prompt account that is not a number throws SettingsError naming file and key.
HostSettings LoadHostSettings(const std::filesystem::path& dataFolder);

// The settings as the JSON text that LoadHostSettings reads.
std::string HostSettingsJson(const HostSettings& hosts);

}  // namespace vandri
