// Every reader of the data folder's settings, accounts, hosts and remote files, against files
// that are no settings at all.
#include <gtest/gtest.h>

#include <functional>

#include "core/remote/RemoteSettings.h"
#include "core/session/AccountsFile.h"
#include "core/session/AtomicFile.h"
#include "core/session/SmallFile.h"
#include "core/settings/HostSettings.h"
#include "core/settings/SettingsFiles.h"
#include "support/MemoryStore.h"
#include "support/TempFolder.h"

namespace vandri {
namespace {

struct Reader {
  const char* name;
  std::filesystem::path (*path)(const std::filesystem::path& folder);
  // The reader's own error for the file, empty when it reads.
  std::string (*refusal)(const std::filesystem::path& folder);
};

template <class Error>
std::string RefusalOf(const std::function<void()>& read) {
  try {
    read();
  } catch (const Error& error) {
    return error.what();
  }
  return {};
}

const Reader kReaders[] = {
    {"general settings",
     [](const std::filesystem::path& folder) { return SettingsFiles(folder).ConfigPath("10001"); },
     [](const std::filesystem::path& folder) {
       return RefusalOf<SettingsError>([&] {
         TConfig config;
         SettingsFiles(folder).LoadConfig("10001", config);
       });
     }},
    {"remembered accounts",
     [](const std::filesystem::path& folder) { return folder / "vd" / "user.xml"; },
     [](const std::filesystem::path& folder) {
       return RefusalOf<AccountsError>(
           [&] { AccountsFile(folder, std::make_shared<MemoryStore>()).ListedAccounts(); });
     }},
    {"hosts", [](const std::filesystem::path& folder) { return HostSettingsPath(folder); },
     [](const std::filesystem::path& folder) {
       return RefusalOf<SettingsError>([&] { LoadHostSettings(folder); });
     }},
    {"remote", [](const std::filesystem::path& folder) { return folder / "remote.json"; },
     [](const std::filesystem::path& folder) {
       return RefusalOf<RemoteSettingsError>(
           [&] { RemoteSettingsFile(folder, std::make_shared<MemoryStore>()).Load(); });
     }},
};

// A file far bigger than any settings file is refused by name, not read into memory; a folder
// where the file should be is said to be one.
TEST(DataFolderReaders, AnOversizedFileOrAFolderInItsPlaceIsRefusedByName) {
  for (const Reader& reader : kReaders) {
    SCOPED_TRACE(reader.name);
    TempFolder folder;
    const std::filesystem::path path = reader.path(folder.path());
    WriteFileAtomically(path, std::string(kSmallFileLimit + 1, ' '));
    std::string message = reader.refusal(folder.path());
    EXPECT_NE(message.find(path.string()), std::string::npos) << message;
    EXPECT_NE(message.find("more than 256 KB"), std::string::npos) << message;

    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    message = reader.refusal(folder.path());
    EXPECT_NE(message.find(path.string()), std::string::npos) << message;
    EXPECT_NE(message.find("it is a folder"), std::string::npos) << message;
  }
}

}  // namespace
}  // namespace vandri
