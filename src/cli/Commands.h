#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "cli/CliOptions.h"

namespace vandri::cli {

// Each command answers the process's exit status.
int RunCommand(const CliOptions& options);
int LoginCommand(const CliOptions& options);
int SettingsCommand(const CliOptions& options);
int HostsCommand(const CliOptions& options);
int ThemesCommand(const CliOptions& options);
int RemoteCommand(const CliOptions& options);
int LedgerCommand(const CliOptions& options);

class CliHost;
class SignIn;
}  // namespace vandri::cli

namespace vandri {
class AccountRecords;
class Clock;
class Engine;
struct SignedIn;
}  // namespace vandri

namespace vandri::cli {

// The ledger and the log file of account `qq` in `folder`, fed by `host`; their own "[系统]"
// lines are shown and kept as the engine's are.
std::unique_ptr<AccountRecords> OpenRecords(const std::filesystem::path& folder,
                                            const std::string& qq, CliHost& host,
                                            const Clock& clock);

// Starts `engine` and runs it until its host reports the last cycle (status 0), `interrupted`
// turns true (130), or signing in again after a lost session fails (2).
int DriveEngine(Engine& engine, CliHost& host, SignIn& signIn, const std::string& qq,
                SignedIn session, const std::atomic<bool>& interrupted, std::ostream& messages);

}  // namespace vandri::cli
