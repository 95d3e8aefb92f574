/*
 * Loads and writes hosts.json in the data folder, which sets the service addresses, a prompt
 * account and a few texts. Two tables map JSON keys to HostSettings string members through member
 * pointers, so loading, the known-key check and writing all walk the same rows. Loading starts
 * from default settings and returns them unchanged when the file is absent. Otherwise it throws
 * SettingsError at the first bad key or value.
 */
#include "core/settings/HostSettings.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <string_view>

#include "core/session/SmallFile.h"
#include "core/session/TextUtil.h"
#include "core/settings/SettingsFiles.h"

namespace vandri {
namespace {

struct HostKey {
  const char* name;
  // Pointer to a std::string member of HostSettings, applied with .* to fill or read the matching
  // field.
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
std::optional<std::string> BaseUrl(const std::string& value) {
  std::string_view scheme;
  for (const std::string_view known : {"http://", "https://"}) {
    if (value.starts_with(known)) scheme = known;
  }
  if (scheme.empty()) return std::nullopt;
  std::string_view authority = std::string_view(value).substr(scheme.size());
  if (authority.ends_with('/')) authority.remove_suffix(1);
  if (authority.empty() || authority.find_first_of("/?#@ \t") != std::string_view::npos) {
    return std::nullopt;
  }
  return std::string(scheme) + std::string(authority);
}

// Only a key found in the tables is named in the out-of-range message; any other name read from
// the file is left out of it.
bool IsKnownKey(const std::string& key) {
  const auto named = [&](const HostKey& k) { return key == k.name; };
  return key == kPromptAccountKey || std::any_of(kHostKeys.begin(), kHostKeys.end(), named) ||
         std::any_of(kTextKeys.begin(), kTextKeys.end(), named);
}

}  // namespace

std::filesystem::path HostSettingsPath(const std::filesystem::path& dataFolder) {
  return dataFolder / "hosts.json";
}

HostSettings LoadHostSettings(const std::filesystem::path& dataFolder) {
  const std::filesystem::path path = HostSettingsPath(dataFolder);
  HostSettings hosts;
  std::error_code ec;
  // A missing file, or one whose existence cannot be checked, yields the default settings.
  if (!std::filesystem::exists(path, ec)) return hosts;

  const auto fail = [&](const std::string& why) {
    throw SettingsError("主机设置文件" + path.string() + "无效：" + why);
  };
  nlohmann::json json;
  // The key being read when the reader gives up, so that a number it cannot hold is named.
  std::string lastKey;
  // Returns true so that every value is kept; the callback only records the most recent key.
  const nlohmann::json::parser_callback_t noteKey = [&](int, nlohmann::json::parse_event_t event,
                                                        nlohmann::json& parsed) {
    if (event == nlohmann::json::parse_event_t::key) lastKey = parsed.get<std::string>();
    return true;
  };
  std::string text;
  try {
    text = ReadSmallFile(path);
    json = nlohmann::json::parse(text, noteKey);
  } catch (const FileError& e) {
    fail(e.what());
  } catch (const nlohmann::json::parse_error& e) {
    // The library's message quotes the text, and a link may bring another file's: the place only.
    fail("not valid JSON at " + LineAndColumn(text, e.byte));
  } catch (const nlohmann::json::exception&) {
    // A number past what a double holds; the library quotes it.
    fail(IsKnownKey(lastKey) ? lastKey + " holds a number out of range" : "a number out of range");
  }
  if (!json.is_object()) fail("the file must hold one JSON object");

  for (const auto& item : json.items()) {
    const std::string& key = item.key();
    const nlohmann::json& value = item.value();
    if (key == kPromptAccountKey) {
      // IsAllDigits also refuses an empty text.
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
      // Texts are stored as they stand, with no check beyond being strings.
      hosts.*(text->member) = value.get<std::string>();
      continue;
    }
    const auto row = std::find_if(kHostKeys.begin(), kHostKeys.end(),
                                  [&](const HostKey& k) { return key == k.name; });
    // fail always throws, so row and url are dereferenced below only when they were found.
    if (row == kHostKeys.end()) fail("unknown key \"" + key + "\"");
    const auto url = value.is_string() ? BaseUrl(value.get<std::string>()) : std::nullopt;
    if (!url) fail(key + " must be an address such as \"http://host:port\"");
    hosts.*(row->member) = *url;
  }
  return hosts;
}

std::string HostSettingsJson(const HostSettings& hosts) {
  // ordered_json keeps insertion order, so the file lists the hosts, then promptAccount, then the
  // texts.
  nlohmann::ordered_json json;
  for (const auto& key : kHostKeys) json[key.name] = hosts.*(key.member);
  json[kPromptAccountKey] = hosts.promptAccount;
  for (const auto& key : kTextKeys) json[key.name] = hosts.*(key.member);
  // Two-space indent and a trailing newline.
  return json.dump(2) + "\n";
}

}  // namespace vandri
