#pragma once

#include <filesystem>
#include <string>

namespace vandri {

inline constexpr const char* kPracticeServerUrl = "http://127.0.0.1:8780";

// The base address ("http://host[:port]", no trailing slash) of every host the program talks
// to, and the fixed account number of the verification page's query. They are settings so that
// the same program plays the practice server or the game.
struct HostSettings {
  std::string loginHost = kPracticeServerUrl;
  std::string captchaHost = kPracticeServerUrl;
  std::string gameCgiHost = kPracticeServerUrl;
  std::string staticCatalogueHost = kPracticeServerUrl;
  std::string makerApiHost = kPracticeServerUrl;
  std::string makerAdHost = kPracticeServerUrl;
  std::string farmStaticHost = kPracticeServerUrl;
  std::string imageCacheHost = kPracticeServerUrl;
  std::string promptAccount = "10000";
  friend bool operator==(const HostSettings&, const HostSettings&) = default;
};

// The file in the data folder that holds them.
std::filesystem::path HostSettingsPath(const std::filesystem::path& dataFolder);

// Reads "hosts.json"; a missing file gives the defaults (the practice server on loopback), a
// key left out keeps its default. Malformed JSON, an unknown key, a value that is no http(s)
// address or a prompt account that is not a number throws SettingsError naming file and key.
HostSettings LoadHostSettings(const std::filesystem::path& dataFolder);

// The settings as the JSON text that LoadHostSettings reads.
std::string HostSettingsJson(const HostSettings& hosts);

}  // namespace vandri
