#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/remote/NoticeChannel.h"
#include "core/remote/RemoteAnswers.h"
#include "core/remote/SmtpChannel.h"

namespace vandri {

struct RemoteSettingsError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct NtfySettings {
  std::string url;
  std::string accessToken;
};

struct WebhookSettings {
  std::string url;
  std::string bodyTemplate;
  std::vector<std::string> headers;  // "Name: value"
};

// "remote.json" in the data folder: the answer page and the notification channels.
struct RemoteSettings {
  bool pageEnabled = false;
  AnswerPageOptions page;
  std::vector<NtfySettings> ntfy;
  std::vector<WebhookSettings> webhooks;
  std::vector<SmtpOptions> mail;

  bool HasChannels() const { return !ntfy.empty() || !webhooks.empty() || !mail.empty(); }
};

// Reads and writes remote.json. Passwords and access tokens are sealed in the file under a key
// of the user's ("remote.key" beside it); one typed into the file by hand in the clear is read
// as it stands and sealed at the next Save.
class RemoteSettingsFile {
 public:
  explicit RemoteSettingsFile(const std::filesystem::path& dataFolder);

  // The defaults when there is no file; RemoteSettingsError for a file that cannot be used
  // (the message names the file, never a value from it).
  RemoteSettings Load() const;
  void Save(const RemoteSettings& settings) const;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path keyPath_;
};

// One channel for each configured entry.
std::vector<std::unique_ptr<NoticeChannel>> MakeNoticeChannels(const RemoteSettings& settings);

}  // namespace vandri
