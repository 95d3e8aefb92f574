#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/remote/NoticeChannel.h"
#include "core/remote/RemoteAnswers.h"
#include "core/remote/SmtpChannel.h"
#include "core/session/SecretStore.h"

namespace vandri {

// Every fault of remote.json or of the key of its secrets: the message names the file and the
// key at fault, never a value from the file.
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

// Reads and writes remote.json. Passwords, access tokens and the webhooks' addresses and
// header lines are sealed in the file under a key of the user's, kept in the desktop's secret
// store like the accounts' key ("remote.key" beside the file only where no store answers); one
// typed into the file by hand in the clear is read as it stands and sealed at the next Save.
//
// The file is read strictly: a key it does not know, a value of the wrong kind, a number out
// of range or an entry without its address is refused, naming the key.
class RemoteSettingsFile {
 public:
  explicit RemoteSettingsFile(const std::filesystem::path& dataFolder);
  RemoteSettingsFile(const std::filesystem::path& dataFolder, std::shared_ptr<SecretStore> store);

  // The defaults when there is no file; RemoteSettingsError for a file that cannot be used.
  RemoteSettings Load() const;
  // Writes `settings`, or throws RemoteSettingsError and leaves the file as it was. Answers
  // what the user should hear of settings that are saved but will not work as they may
  // expect (an empty text when there is nothing to say).
  std::string Save(const RemoteSettings& settings) const;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path keyPath_;
  std::shared_ptr<SecretStore> store_;
};

// Throws RemoteSettingsError, naming the key, for settings no file may hold.
void CheckRemoteSettings(const RemoteSettings& settings);

// One channel for each configured entry.
std::vector<std::unique_ptr<NoticeChannel>> MakeNoticeChannels(const RemoteSettings& settings);

}  // namespace vandri
