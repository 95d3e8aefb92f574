/*
 * Reads and writes remote.json, which holds the phone's channels (ntfy, webhooks, mail) and the
 * answer page's settings. Load parses the JSON, reads each object through Fields against its list
 * of allowed keys, opens sealed secrets with a SecretBox built from remote.key and the secret
 * store, and then runs CheckRemoteSettings. Every fault leaves as a RemoteSettingsError prefixed
 * with the file's path, and none carries the JSON library's own message. Save checks the settings,
 * seals the secrets and writes the whole file, then may return a warning about the link host.
 * MakeNoticeChannels turns saved settings into one channel per entry.
 */
#include "core/remote/RemoteSettings.h"

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>

#include "core/remote/NtfyChannel.h"
#include "core/remote/WebhookChannel.h"
#include "core/session/AtomicFile.h"
#include "core/session/SecretBox.h"
#include "core/session/SmallFile.h"
#include "core/session/TextUtil.h"

namespace vandri {

namespace {

using nlohmann::json;

// A fault at one key, or at one place of the text; Load and Save put the file's name in front.
struct KeyFault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A key's name as the message may show it: the name is the file's, so only printable ASCII of
// it, and not much of that.
std::string ShownKey(const std::string& key) {
  // Each byte from '!' to '~' is kept and every other byte, space included, becomes '?'. A 45-byte
  // key shows as its first 40 characters plus "...", while a key of exactly 40 is shown whole,
  // because the loop ends before the check fires again.
  std::string shown;
  for (unsigned char c : key) {
    if (shown.size() >= 40) return shown + "...";
    shown += c > ' ' && c < 0x7f ? static_cast<char>(c) : '?';
  }
  return shown;
}

// The members of one object of the file, each read as the kind it must be. The object may
// hold only the keys named in `known`; an absent key or null gives the default.
class Fields {
 public:
  Fields(const json& object, std::string where, std::initializer_list<const char*> known)
      : object_(object), where_(std::move(where)) {
    if (!object.is_object()) throw KeyFault(where_ + " must be an object");
    // An unknown key anywhere is an error, not something to skip, so a mistyped name such as
    // "adress" is reported instead of quietly falling back to the default.
    for (const auto& [key, value] : object.items()) {
      bool listed = false;
      for (const char* name : known) listed = listed || key == name;
      // The key comes from the file, so it goes through ShownKey; the known names passed to the
      // other readers need no such care.
      if (!listed) throw KeyFault("unknown key " + Name(ShownKey(key)));
    }
  }

  std::optional<std::string> Text(const char* key) const {
    const json* value = Find(key);
    if (value == nullptr) return std::nullopt;
    if (!value->is_string()) throw KeyFault(Name(key) + " must be a text");
    return value->get<std::string>();
  }
  // A text that must be there and not be empty.
  std::string Required(const char* key) const {
    std::optional<std::string> text = Text(key);
    // An empty text counts the same as an absent one, so "url": "" reads as "must be given".
    if (!text || text->empty()) throw KeyFault(Name(key) + " must be given");
    return *text;
  }
  bool Flag(const char* key, bool fallback) const {
    const json* value = Find(key);
    if (value == nullptr) return fallback;
    if (!value->is_boolean()) throw KeyFault(Name(key) + " must be true or false");
    return value->get<bool>();
  }
  int Integer(const char* key, int low, int high, int fallback) const {
    const json* value = Find(key);
    if (value == nullptr) return fallback;
    // A float, even a whole one, or a number past the range is refused, not cut to fit.
    std::optional<std::int64_t> whole;
    // This branch has to come first, because the library also counts unsigned values as integers.
    // Reading a value past int64's range through get<std::int64_t> would not fit, so an unsigned
    // value above `high` leaves `whole` empty instead.
    if (value->is_number_unsigned()) {
      const std::uint64_t number = value->get<std::uint64_t>();
      if (number <= static_cast<std::uint64_t>(high)) whole = static_cast<std::int64_t>(number);
    } else if (value->is_number_integer()) {
      whole = value->get<std::int64_t>();
    }
    // With low 0 and high 65535: 8080 passes, 70000 and -1 are refused, and 8080.0 is refused as a
    // float because neither branch took it.
    if (!whole || *whole < low || *whole > high) {
      throw KeyFault(Name(key) + " must be a whole number from " + std::to_string(low) + " to " +
                     std::to_string(high));
    }
    return static_cast<int>(*whole);
  }
  std::vector<std::string> Texts(const char* key) const {
    const json* value = Find(key);
    if (value == nullptr) return {};
    if (!value->is_array()) throw KeyFault(Name(key) + " must be a list of texts");
    std::vector<std::string> texts;
    for (const json& item : *value) {
      if (!item.is_string()) throw KeyFault(Name(key) + " must be a list of texts");
      texts.push_back(item.get<std::string>());
    }
    return texts;
  }
  // The entries of a list of objects, each to be read with Fields of its own.
  std::vector<std::pair<std::string, const json*>> Entries(const char* key) const {
    const json* value = Find(key);
    if (value == nullptr) return {};
    if (!value->is_array()) throw KeyFault(Name(key) + " must be a list");
    std::vector<std::pair<std::string, const json*>> entries;
    // Each entry gets its index in its name, such as "webhooks[2]". That name becomes the `where`
    // of the entry's own Fields, so a fault reads "webhooks[2].url must be given". The pointers
    // point into the parsed root and are valid only while it lives.
    for (std::size_t i = 0; i < value->size(); ++i) {
      entries.emplace_back(Name(key) + "[" + std::to_string(i) + "]", &(*value)[i]);
    }
    return entries;
  }
  // No type check happens here; the Fields built from the result throws when the value is not an
  // object.
  const json* Object(const char* key) const { return Find(key); }
  std::string Name(const std::string& key) const {
    return where_.empty() ? key : where_ + "." + key;
  }

 private:
  const json* Find(const char* key) const {
    auto it = object_.find(key);
    // A null value is treated exactly like an absent key.
    return it == object_.end() || it->is_null() ? nullptr : &*it;
  }

  const json& object_;
  std::string where_;
};

std::string OpenSecret(const SecretBox& box, const std::string& stored, const std::string& key) {
  // A value that is not sealed passes through as written, so a secret typed into the file by hand
  // still works; it gets sealed at the next Save.
  if (!SecretBox::IsSealed(stored)) return stored;
  std::optional<std::string> secret = box.Open(stored);
  // The message names the key, never the stored value.
  if (!secret) throw KeyFault(key + " was sealed with another key and does not open");
  return *secret;
}

std::string SealSecret(const SecretBox& box, const std::string& secret) {
  // An empty secret stays empty instead of being sealed, so an absent token or password reads back
  // as absent.
  return secret.empty() ? std::string() : box.Seal(secret);
}

RemoteSettings Parse(const json& root, const SecretBox& box) {
  RemoteSettings settings;
  const Fields top(root, "", {"page", "ntfy", "webhooks", "mail"});
  if (const json* pageObject = top.Object("page")) {
    const Fields page(*pageObject, "page", {"enabled", "address", "port", "linkHost"});
    settings.pageEnabled = page.Flag("enabled", false);
    // With no address given, the default in AnswerPageOptions stays in place.
    settings.page.address = page.Text("address").value_or(settings.page.address);
    settings.page.port = page.Integer("port", 0, 65535, 0);
    settings.page.linkHost = page.Text("linkHost").value_or("");
  }
  // Only the token is sealed for ntfy; for webhooks the url and every header are sealed too, and
  // for mail the password.
  for (const auto& [where, entry] : top.Entries("ntfy")) {
    const Fields ntfy(*entry, where, {"url", "token"});
    settings.ntfy.push_back({ntfy.Required("url"),
                             OpenSecret(box, ntfy.Text("token").value_or(""), ntfy.Name("token"))});
  }
  for (const auto& [where, entry] : top.Entries("webhooks")) {
    const Fields hook(*entry, where, {"url", "template", "headers"});
    WebhookSettings webhook;
    webhook.url = OpenSecret(box, hook.Required("url"), hook.Name("url"));
    webhook.bodyTemplate = hook.Text("template").value_or(WebhookChannel::kDefaultTemplate);
    for (const std::string& header : hook.Texts("headers")) {
      webhook.headers.push_back(OpenSecret(box, header, hook.Name("headers")));
    }
    settings.webhooks.push_back(std::move(webhook));
  }
  for (const auto& [where, entry] : top.Entries("mail")) {
    const Fields fields(*entry, where, {"url", "user", "password", "from", "to", "requireTls"});
    SmtpOptions mail;
    mail.url = fields.Required("url");
    mail.user = fields.Text("user").value_or("");
    mail.password = OpenSecret(box, fields.Text("password").value_or(""), fields.Name("password"));
    mail.from = fields.Text("from").value_or("");
    mail.to = fields.Texts("to");
    // TLS is required unless the file turns it off explicitly.
    mail.requireTls = fields.Flag("requireTls", true);
    settings.mail.push_back(std::move(mail));
  }
  // Required has already refused empty urls, but an explicit "address": "" gets past Text and is
  // caught only here.
  CheckRemoteSettings(settings);
  return settings;
}

}  // namespace

// Save calls this as well, so settings built by the program are held to the same rules as settings
// read from the file.
void CheckRemoteSettings(const RemoteSettings& settings) {
  if (settings.page.address.empty()) {
    throw RemoteSettingsError("page.address must be given (127.0.0.1: this computer only)");
  }
  if (settings.page.port < 0 || settings.page.port > 65535) {
    throw RemoteSettingsError("page.port must be a whole number from 0 to 65535");
  }
  auto needUrl = [](bool empty, const char* list, std::size_t i) {
    if (empty) {
      throw RemoteSettingsError(std::string(list) + "[" + std::to_string(i) +
                                "].url must be given");
    }
  };
  for (std::size_t i = 0; i < settings.ntfy.size(); ++i)
    needUrl(settings.ntfy[i].url.empty(), "ntfy", i);
  for (std::size_t i = 0; i < settings.webhooks.size(); ++i)
    needUrl(settings.webhooks[i].url.empty(), "webhooks", i);
  for (std::size_t i = 0; i < settings.mail.size(); ++i)
    needUrl(settings.mail[i].url.empty(), "mail", i);
}

RemoteSettingsFile::RemoteSettingsFile(const std::filesystem::path& dataFolder)
    : RemoteSettingsFile(dataFolder, DesktopSecretStore()) {}

RemoteSettingsFile::RemoteSettingsFile(const std::filesystem::path& dataFolder,
                                       std::shared_ptr<SecretStore> store)
    : path_(dataFolder / "remote.json"),
      keyPath_(dataFolder / "remote.key"),
      store_(std::move(store)) {}

RemoteSettings RemoteSettingsFile::Load() const {
  std::error_code missing;
  // Because of the error_code overload, a failed existence check returns the defaults just as a
  // missing file does, instead of throwing.
  if (!std::filesystem::exists(path_, missing)) return RemoteSettings{};
  const std::string where = path_.string() + ": ";
  try {
    const std::string text = ReadSmallFile(path_);
    json root;
    try {
      // The parse error's byte offset is turned into a line and column; the library's own message
      // is dropped.
      root = json::parse(text);
    } catch (const json::parse_error& error) {
      // The library's message quotes the file's text, a password among it: only the place.
      throw KeyFault("not valid JSON at " + LineAndColumn(text, error.byte));
    }
    return Parse(root, SecretBox(keyPath_, store_));
  } catch (const json::exception&) {
    // The library's message may quote the file's text, a password among it.
    throw RemoteSettingsError(where + "not a valid settings file");
  } catch (const KeyFault& fault) {
    throw RemoteSettingsError(where + fault.what());
  } catch (const RemoteSettingsError& error) {
    throw RemoteSettingsError(where + error.what());
  } catch (const std::exception& error) {
    // A file that cannot be read, a key that is damaged: their messages name files only.
    throw RemoteSettingsError(where + error.what());
  }
}

std::string RemoteSettingsFile::Save(const RemoteSettings& settings) const {
  const std::string where = path_.string() + ": ";
  try {
    CheckRemoteSettings(settings);
    // The box is built before anything is written, so a damaged key fails the save before the file
    // is touched by this code.
    const SecretBox box(keyPath_, store_);
    json root = json::object();
    // The page object is written even when the page is disabled, so its address and port survive
    // being turned off and on again.
    root["page"] = {{"enabled", settings.pageEnabled},
                    {"address", settings.page.address},
                    {"port", settings.page.port},
                    {"linkHost", settings.page.linkHost}};
    // Empty lists are still written as [] so that every key appears in the file.
    json ntfy = json::array();
    for (const NtfySettings& entry : settings.ntfy) {
      ntfy.push_back({{"url", entry.url}, {"token", SealSecret(box, entry.accessToken)}});
    }
    json webhooks = json::array();
    for (const WebhookSettings& entry : settings.webhooks) {
      json headers = json::array();
      for (const std::string& header : entry.headers) headers.push_back(SealSecret(box, header));
      webhooks.push_back({{"url", SealSecret(box, entry.url)},
                          {"template", entry.bodyTemplate},
                          {"headers", std::move(headers)}});
    }
    json mail = json::array();
    for (const SmtpOptions& entry : settings.mail) {
      mail.push_back({{"url", entry.url},
                      {"user", entry.user},
                      {"password", SealSecret(box, entry.password)},
                      {"from", entry.from},
                      {"to", entry.to},
                      {"requireTls", entry.requireTls}});
    }
    root["ntfy"] = std::move(ntfy);
    root["webhooks"] = std::move(webhooks);
    root["mail"] = std::move(mail);
    // The file is written with two-space indentation and ends in a newline.
    WriteFileAtomically(path_, root.dump(2) + "\n");
  } catch (const RemoteSettingsError& error) {
    throw RemoteSettingsError(where + error.what());
  } catch (const std::exception& error) {
    throw RemoteSettingsError(where + error.what());
  }
  // The settings have already been saved by this point; the text returned is a warning for the
  // user, not an error. A wildcard address cannot be named in a link, so the page's links need a
  // link host.
  if (settings.pageEnabled && IsWildcardAddress(settings.page.address) &&
      settings.page.linkHost.empty()) {
    return "监听地址 " + settings.page.address +
           " 表示本机的所有地址，提醒里的链接不能用它：请在“链接主机名”里填写手机访问这台电脑时用的"
           "名字或地址。";
  }
  return {};
}

std::vector<std::unique_ptr<NoticeChannel>> MakeNoticeChannels(const RemoteSettings& settings) {
  std::vector<std::unique_ptr<NoticeChannel>> channels;
  // Channels come out in a fixed order: ntfy entries first, then webhooks, then mail, each in file
  // order. The secrets in `settings` are already opened.
  for (const NtfySettings& entry : settings.ntfy) {
    channels.push_back(std::make_unique<NtfyChannel>(entry.url, entry.accessToken));
  }
  for (const WebhookSettings& entry : settings.webhooks) {
    channels.push_back(
        std::make_unique<WebhookChannel>(entry.url, entry.bodyTemplate, entry.headers));
  }
  for (const SmtpOptions& entry : settings.mail) {
    channels.push_back(std::make_unique<SmtpChannel>(entry));
  }
  return channels;
}

}  // namespace vandri
