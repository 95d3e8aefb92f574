/*
 * Puts the relay that remote.json configures between the engine and the terminal's own host, and
 * answers two command-line questions about that file: why the answer page is absent, and whether
 * every notification channel can send. Each entry point loads the file again through
 * RemoteSettingsFile and turns its load errors into a message instead of letting them escape.
 */
#include "cli/RemoteFront.h"

#include "core/remote/NoticeTrial.h"
#include "core/remote/RemoteSettings.h"

namespace vandri::cli {

RemoteFront::RemoteFront(const std::filesystem::path& folder, Clock& clock, EngineHost& front,
                         const std::string& account, std::ostream& messages, AnswerPageHub* hub)
    : relay_(front, clock, account, hub) {
  RemoteSettings settings;
  try {
    settings = RemoteSettingsFile(folder).Load();
  } catch (const RemoteSettingsError& error) {
    messages << "vandri-cli: [" << account << "] remote.json is not used: " << error.what() << "\n";
    // Returning here leaves relay_ without settings; a bad remote.json never stops the account.
    return;
  }
  if (std::string problems = relay_.Apply(settings); !problems.empty()) {
    messages << "vandri-cli: [" << account << "] " << problems << "\n";
  }
}

std::string WhyThePageIsMissing(const std::filesystem::path& folder) {
  const RemoteSettingsFile file(folder);
  std::error_code ec;
  // When the existence check itself fails and sets ec, the file counts as absent and nothing is
  // thrown.
  if (!std::filesystem::exists(file.Path(), ec)) return "there is no " + file.Path().string();
  try {
    if (!file.Load().pageEnabled) return file.Path().string() + " does not switch the page on";
  } catch (const RemoteSettingsError& error) {
    return error.what();
  }
  return {};
}

int RemoteTest(const std::filesystem::path& folder, Clock& clock, std::ostream& out,
               std::ostream& messages) {
  RemoteSettings settings;
  try {
    settings = RemoteSettingsFile(folder).Load();
  } catch (const RemoteSettingsError& error) {
    messages << "vandri-cli: " << error.what() << "\n";
    return 1;
  }
  if (!settings.HasChannels()) {
    messages << "vandri-cli: " << RemoteSettingsFile(folder).Path().string()
             << " has no notification channel\n";
    return 1;
  }
  std::vector<std::string> failures = SendTrialNotice(settings, clock);
  for (const std::string& line : failures) out << line << std::endl;
  if (failures.empty()) out << "sent a test notice over every channel" << std::endl;
  // Status 0 only when SendTrialNotice returned no failure lines.
  return failures.empty() ? 0 : 1;
}

}  // namespace vandri::cli
