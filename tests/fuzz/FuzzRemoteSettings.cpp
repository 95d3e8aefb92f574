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

// `value` with every string in it equal to `from` made `to`.
nlohmann::json Replaced(nlohmann::json value, const std::string& from, const std::string& to) {
  if (value.is_string() && value.get_ref<const std::string&>() == from) return to;
  if (value.is_structured()) {
    for (auto& inner : value) inner = Replaced(std::move(inner), from, to);
  }
  return value;
}

// The refusal of `file` holding `text`, without the folder's name; empty when it loads.
std::string RefusalOf(const RemoteSettingsFile& file, std::string_view text) {
  WriteFileAtomically(file.Path(), text);
  std::string message;
  try {
    file.Load();
  } catch (const RemoteSettingsError& error) {
    message = error.what();
  }
  const std::string folder = fuzz::FuzzFolder().string();
  for (std::size_t at; (at = message.find(folder)) != std::string::npos;) {
    message.erase(at, folder.size());
  }
  return message;
}

// A refusal names the file and may name a key, but never shows a value: one may be a password.
// A value that reads like part of the loader's own wording is in the message by chance; one
// that is quoted is still there, changed, when a character is added to it.
void CheckQuotesNothing(const RemoteSettingsFile& file, std::string_view text,
                        const std::string& message) {
  const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
  std::set<std::string> keys, texts;
  Collect(root, keys, texts);
  for (const std::string& value : texts) {
    const bool isKeyName = std::any_of(keys.begin(), keys.end(), [&](const std::string& key) {
      return key.find(value) != std::string::npos;
    });
    if (isKeyName || message.find(value) == std::string::npos) continue;
    // A control character: no message of the loader's has one, and JSON escapes it.
    const std::string changed = value + '\x01';
    const std::string again = RefusalOf(file, Replaced(root, value, changed).dump());
    if (again.find(changed) != std::string::npos) {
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
  } catch (const RemoteSettingsError&) {
    CheckQuotesNothing(file, text, RefusalOf(file, text));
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
