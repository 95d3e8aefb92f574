#pragma once

#include <atomic>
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

class CliHost;
class SignIn;
}  // namespace vandri::cli

namespace vandri {
class Engine;
struct SignedIn;
}  // namespace vandri

namespace vandri::cli {

// Starts `engine` and runs it until its host reports the last cycle (status 0), `interrupted`
// turns true (130), or signing in again after a lost session fails (2).
int DriveEngine(Engine& engine, CliHost& host, SignIn& signIn, const std::string& qq,
                SignedIn session, const std::atomic<bool>& interrupted, std::ostream& messages);

}  // namespace vandri::cli
