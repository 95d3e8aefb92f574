#pragma once

#include "cli/CliOptions.h"

namespace vandri::cli {

// Each command answers the process's exit status.
int RunCommand(const CliOptions& options);
int LoginCommand(const CliOptions& options);
int SettingsCommand(const CliOptions& options);
int HostsCommand(const CliOptions& options);
int ThemesCommand(const CliOptions& options);

}  // namespace vandri::cli
