#include "core/remote/RemoteSettings.h"

#include <nlohmann/json.hpp>

#include "core/remote/NtfyChannel.h"
#include "core/remote/WebhookChannel.h"
#include "core/session/AtomicFile.h"
#include "core/session/SecretBox.h"

namespace vandri {

namespace {

using nlohmann::json;

std::string Text(const json& object, const char* key, const std::string& fallback = {}) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return fallback;
  return it->get<std::string>();
}

std::vector<std::string> Texts(const json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return {};
  return it->get<std::vector<std::string>>();
}

const json& List(const json& root, const char* key) {
  static const json kEmpty = json::array();
  auto it = root.find(key);
  if (it == root.end() || it->is_null()) return kEmpty;
  return it->is_array()
             ? *it
             : throw RemoteSettingsError("remote.json: " + std::string(key) + " is not a list");
}

std::string OpenSecret(const SecretBox& box, const std::string& stored) {
  if (!SecretBox::IsSealed(stored)) return stored;
  std::optional<std::string> secret = box.Open(stored);
  if (!secret) throw RemoteSettingsError("a sealed secret does not open with this key");
  return *secret;
}

std::string SealSecret(const SecretBox& box, const std::string& secret) {
  return secret.empty() ? std::string() : box.Seal(secret);
}

}  // namespace

RemoteSettingsFile::RemoteSettingsFile(const std::filesystem::path& dataFolder)
    : path_(dataFolder / "remote.json"), keyPath_(dataFolder / "remote.key") {}

RemoteSettings RemoteSettingsFile::Load() const {
  RemoteSettings settings;
  std::error_code missing;
  if (!std::filesystem::exists(path_, missing)) return settings;
  SecretBox box(keyPath_);
  try {
    json root = json::parse(ReadWholeFile(path_));
    if (!root.is_object()) throw RemoteSettingsError(path_.string() + ": not a JSON object");
    if (auto page = root.find("page"); page != root.end() && page->is_object()) {
      settings.pageEnabled = page->value("enabled", false);
      settings.page.address = Text(*page, "address", settings.page.address);
      // Checked before it becomes an int: a number beyond every int has no int to become.
      const json port = page->value("port", json(0));
      if (!port.is_number_integer() || port < 0 || port > 65535) {
        throw RemoteSettingsError(path_.string() + ": the page's port is out of range");
      }
      settings.page.port = port.get<int>();
      settings.page.linkHost = Text(*page, "linkHost");
    }
    for (const json& entry : List(root, "ntfy")) {
      settings.ntfy.push_back({Text(entry, "url"), OpenSecret(box, Text(entry, "token"))});
    }
    for (const json& entry : List(root, "webhooks")) {
      settings.webhooks.push_back({Text(entry, "url"),
                                   Text(entry, "template", WebhookChannel::kDefaultTemplate),
                                   Texts(entry, "headers")});
    }
    for (const json& entry : List(root, "mail")) {
      SmtpOptions mail;
      mail.url = Text(entry, "url");
      mail.user = Text(entry, "user");
      mail.password = OpenSecret(box, Text(entry, "password"));
      mail.from = Text(entry, "from");
      mail.to = Texts(entry, "to");
      mail.requireTls = entry.value("requireTls", true);
      settings.mail.push_back(std::move(mail));
    }
  } catch (const json::exception&) {
    // The library's message may quote the file's text, a password among it.
    throw RemoteSettingsError(path_.string() + ": not a valid settings file");
  } catch (const FileError& error) {
    throw RemoteSettingsError(error.what());
  }
  return settings;
}

void RemoteSettingsFile::Save(const RemoteSettings& settings) const {
  SecretBox box(keyPath_);
  json root = json::object();
  root["page"] = {{"enabled", settings.pageEnabled},
                  {"address", settings.page.address},
                  {"port", settings.page.port},
                  {"linkHost", settings.page.linkHost}};
  json ntfy = json::array();
  for (const NtfySettings& entry : settings.ntfy) {
    ntfy.push_back({{"url", entry.url}, {"token", SealSecret(box, entry.accessToken)}});
  }
  json webhooks = json::array();
  for (const WebhookSettings& entry : settings.webhooks) {
    webhooks.push_back(
        {{"url", entry.url}, {"template", entry.bodyTemplate}, {"headers", entry.headers}});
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
  WriteFileAtomically(path_, root.dump(2) + "\n");
}

std::vector<std::unique_ptr<NoticeChannel>> MakeNoticeChannels(const RemoteSettings& settings) {
  std::vector<std::unique_ptr<NoticeChannel>> channels;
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
