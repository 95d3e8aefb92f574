#include "core/settings/HostSettings.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>

#include "core/session/AtomicFile.h"
#include "core/session/TextUtil.h"
#include "core/settings/SettingsFiles.h"

namespace vandri {
namespace {

struct HostKey {
  const char* name;
  std::string HostSettings::*member;
};

const std::array<HostKey, 8> kHostKeys{{
    {"loginHost", &HostSettings::loginHost},
    {"captchaHost", &HostSettings::captchaHost},
    {"gameCgiHost", &HostSettings::gameCgiHost},
    {"staticCatalogueHost", &HostSettings::staticCatalogueHost},
    {"makerApiHost", &HostSettings::makerApiHost},
    {"makerAdHost", &HostSettings::makerAdHost},
    {"farmStaticHost", &HostSettings::farmStaticHost},
    {"imageCacheHost", &HostSettings::imageCacheHost},
}};

constexpr const char* kPromptAccountKey = "promptAccount";

// Texts shown as they stand.
const std::array<HostKey, 3> kTextKeys{{
    {"makerName", &HostSettings::makerName},
    {"makerEmail", &HostSettings::makerEmail},
    {"makerSite", &HostSettings::makerSite},
}};

// "http://host[:port]" with an optional trailing slash; nothing after the authority.
std::optional<std::string> BaseUrl(std::string value) {
  std::size_t start = 0;
  if (value.starts_with("http://")) {
    start = 7;
  } else if (value.starts_with("https://")) {
    start = 8;
  } else {
    return std::nullopt;
  }
  if (value.ends_with('/')) value.pop_back();
  const std::string authority = value.substr(start);
  if (authority.empty() || authority.find_first_of("/?#@ \t") != std::string::npos) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

std::filesystem::path HostSettingsPath(const std::filesystem::path& dataFolder) {
  return dataFolder / "hosts.json";
}

HostSettings LoadHostSettings(const std::filesystem::path& dataFolder) {
  const std::filesystem::path path = HostSettingsPath(dataFolder);
  HostSettings hosts;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return hosts;

  const auto fail = [&](const std::string& why) {
    throw SettingsError("主机设置文件" + path.string() + "无效：" + why);
  };
  nlohmann::json json;
  try {
    json = nlohmann::json::parse(ReadWholeFile(path));
  } catch (const FileError& e) {
    fail(e.what());
  } catch (const nlohmann::json::parse_error& e) {
    fail(e.what());
  }
  if (!json.is_object()) fail("the file must hold one JSON object");

  for (const auto& [key, value] : json.items()) {
    if (key == kPromptAccountKey) {
      if (!value.is_string() || !IsAllDigits(value.get<std::string>())) {
        fail(std::string(kPromptAccountKey) + " must be a text of digits");
      }
      hosts.promptAccount = value.get<std::string>();
      continue;
    }
    const auto text = std::find_if(kTextKeys.begin(), kTextKeys.end(),
                                   [&](const HostKey& k) { return key == k.name; });
    if (text != kTextKeys.end()) {
      if (!value.is_string()) fail(key + " must be a text");
      hosts.*(text->member) = value.get<std::string>();
      continue;
    }
    const auto row = std::find_if(kHostKeys.begin(), kHostKeys.end(),
                                  [&](const HostKey& k) { return key == k.name; });
    if (row == kHostKeys.end()) fail("unknown key \"" + key + "\"");
    const auto url = value.is_string() ? BaseUrl(value.get<std::string>()) : std::nullopt;
    if (!url) fail(key + " must be an address such as \"http://host:port\"");
    hosts.*(row->member) = *url;
  }
  return hosts;
}

std::string HostSettingsJson(const HostSettings& hosts) {
  nlohmann::ordered_json json;
  for (const auto& key : kHostKeys) json[key.name] = hosts.*(key.member);
  json[kPromptAccountKey] = hosts.promptAccount;
  for (const auto& key : kTextKeys) json[key.name] = hosts.*(key.member);
  return json.dump(2) + "\n";
}

}  // namespace vandri
