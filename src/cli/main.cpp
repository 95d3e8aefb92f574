/*
 * Entry point of the command-line tool. Two process settings are made first, then the arguments
 * are parsed and the command word picks its handler. Exit status is 0 or the handler's own status,
 * 2 for a usage mistake and 1 for any other error.
 */
#include <iostream>

#include "cli/CliOptions.h"
#include "cli/Commands.h"
#include "core/session/FileLimit.h"
#include "core/session/LargeBlocks.h"

namespace {

constexpr const char* kVersion = "1.0.0";

int Run(const vandri::cli::CliOptions& options) {
  using namespace vandri::cli;
  // Checked before help, so "--version --help" prints only the version.
  if (options.version) {
    std::cout << "vandri-cli " << kVersion << "\n";
    return 0;
  }
  // With no command, the usage text is still printed, but the status is 2 as for a mistake.
  if (options.help || options.command.empty()) {
    std::cout << UsageText();
    return options.help ? 0 : 2;
  }
  if (options.command == "run") return RunCommand(options);
  if (options.command == "plan") return PlanCommand(options);
  if (options.command == "login") return LoginCommand(options);
  if (options.command == "settings") return SettingsCommand(options);
  if (options.command == "hosts") return HostsCommand(options);
  if (options.command == "themes") return ThemesCommand(options);
  if (options.command == "remote") return RemoteCommand(options);
  if (options.command == "ledger") return LedgerCommand(options);
  // Caught in main, where it prints the message with a pointer to --help and exits with 2.
  throw UsageError("unknown command " + options.command);
}

}  // namespace

int main(int argc, char** argv) {
  // These run before parsing, so every command, and even a usage error, runs with them in effect.
  vandri::RaiseFileLimit();
  vandri::KeepLargeBlocksApart();
  try {
    // argv + 1 skips the program's name.
    return Run(vandri::cli::ParseCliOptions(std::vector<std::string>(argv + 1, argv + argc)));
  } catch (const vandri::cli::UsageError& e) {
    // The mistake itself stays in sight: the whole help would push it off the screen.
    std::cerr << "vandri-cli: " << e.what() << "; see --help\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "vandri-cli: " << e.what() << "\n";
    // Only exceptions derived from std::exception are caught here; any other kind escapes main.
    return 1;
  }
}
