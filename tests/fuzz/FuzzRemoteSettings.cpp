#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <tuple>

#include "core/remote/RemoteSettings.h"
#include "core/session/AtomicFile.h"
#include "fuzz/FuzzSupport.h"
#include "support/MemoryStore.h"

namespace {

using namespace vandri;

bool Same(const RemoteSettings& a, const RemoteSettings& b) {
  const auto page = [](const RemoteSettings& s) {
    return std::tie(s.pageEnabled, s.page.address, s.page.port, s.page.linkHost);
  };
  const auto ntfy = [](const NtfySettings& n) { return std::tie(n.url, n.accessToken); };
  const auto hook = [](const WebhookSettings& w) {
    return std::tie(w.url, w.bodyTemplate, w.headers);
  };
  const auto mail = [](const SmtpOptions& m) {
    return std::tie(m.url, m.user, m.password, m.from, m.to, m.requireTls);
  };
  const auto same = [](const auto& x, const auto& y, const auto& fields) {
    return std::equal(x.begin(), x.end(), y.begin(), y.end(),
                      [&](const auto& l, const auto& r) { return fields(l) == fields(r); });
  };
  return page(a) == page(b) && same(a.ntfy, b.ntfy, ntfy) && same(a.webhooks, b.webhooks, hook) &&
         same(a.mail, b.mail, mail);
}

// The file's keys, and its string values long enough that finding one in a message by chance
// would take more than luck.
void Collect(const nlohmann::json& value, std::set<std::string>& keys,
             std::set<std::string>& texts) {
  if (value.is_string() && value.get_ref<const std::string&>().size() >= 12) {
    texts.insert(value.get<std::string>());
  }
  if (value.is_object()) {
    for (const auto& [key, inner] : value.items()) {
      keys.insert(key);
      Collect(inner, keys, texts);
    }
  } else if (value.is_array()) {
    for (const auto& inner : value) Collect(inner, keys, texts);
  }
}

// A refusal names the file and may name a key, but never shows a value: one may be a password.
void CheckQuotesNothing(std::string_view text, std::string message) {
  const std::string folder = fuzz::FuzzFolder().string();
  for (std::size_t at; (at = message.find(folder)) != std::string::npos;) {
    message.erase(at, folder.size());
  }
  const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
  std::set<std::string> keys, texts;
  Collect(root, keys, texts);
  for (const std::string& value : texts) {
    const bool isKeyName = std::any_of(keys.begin(), keys.end(), [&](const std::string& key) {
      return key.find(value) != std::string::npos;
    });
    if (!isKeyName && message.find(value) != std::string::npos) {
      fuzz::Broken("a refusal of remote.json shows a value from it");
    }
  }
}

}  // namespace

// Anything but the settings error escaping is a finding; a file that loads reads the same after
// a save of what was read.
VANDRI_FUZZ_TARGET(remotesettings) {
  const std::string_view text = fuzz::Text(data, size);
  // The key in memory: the desktop's secret store is no part of reading the file.
  static const auto store = std::make_shared<MemoryStore>();
  const RemoteSettingsFile file(fuzz::FuzzFolder(), store);
  WriteFileAtomically(file.Path(), text);
  RemoteSettings first;
  try {
    first = file.Load();
  } catch (const RemoteSettingsError& error) {
    CheckQuotesNothing(text, error.what());
    return 0;
  }
  try {
    file.Save(first);
  } catch (const RemoteSettingsError&) {
    return 0;  // a setting the dialog would have to report
  }
  RemoteSettings second;
  try {
    second = file.Load();
  } catch (const RemoteSettingsError&) {
    fuzz::Broken("a save made a readable remote.json unreadable");
  }
  if (!Same(first, second)) fuzz::Broken("a save changed a remote setting it did not set");
  return 0;
}
