#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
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
int PlanCommand(const CliOptions& options);
int LedgerCommand(const CliOptions& options);

class CliHost;
class SignIn;
}  // namespace vandri::cli

namespace vandri {
class AccountRecords;
class Clock;
class Engine;
class SettingsStore;
struct EngineSnapshot;
struct SignedIn;
enum class EngineRun;
}  // namespace vandri

namespace vandri::cli {

// What a command does once its engine has ended by itself: the last snapshot it published, the
// account's settings and the clock.
using AfterEngine = std::function<void(const EngineSnapshot& last, const SettingsStore& settings,
                                       const Clock& clock)>;
// Signs the account in and drives an engine of its settings (needs card.xml and num.xml) with
// log lines to `log`; `after`, when given, runs once the engine has ended with status 0.
int RunAccount(const CliOptions& options, EngineRun run, std::ostream& log,
               const AfterEngine& after);
// The ledger and the log file of account `qq` in `folder`, fed by `host`; their own "[系统]"
// lines are shown and kept as the engine's are.
std::unique_ptr<AccountRecords> OpenRecords(const std::filesystem::path& folder,
                                            const std::string& qq, CliHost& host,
                                            const Clock& clock);

// Starts `engine`, which tells `host` its events, and has it play.
void LaunchEngine(Engine& engine, CliHost& host);
// After a lost session: signs in again and hands the engine the new cookie, true; or says why
// it failed on `messages` (`worthRetrying`, when given, then says whether that sign-in may pass
// later), quits the engine and answers false.
bool SignInAfterLoss(Engine& engine, SignIn& signIn, const std::string& qq, SignedIn& session,
                     std::ostream& messages, const std::string& prefix, bool* worthRetrying);

// Starts `engine` and runs it until its host reports the last cycle (status 0), `interrupted`
// turns true (130), or signing in again after a lost session fails (2; `worthRetrying`, when
// given, then says whether that sign-in may pass later). `prefix` names the account in the
// prompts and messages of a program that plays several.
int DriveEngine(Engine& engine, CliHost& host, SignIn& signIn, const std::string& qq,
                SignedIn session, const std::atomic<bool>& interrupted, std::ostream& messages,
                const std::string& prefix = "", bool* worthRetrying = nullptr);

}  // namespace vandri::cli
