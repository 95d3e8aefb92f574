#include <iostream>

#include "cli/CliOptions.h"
#include "core/settings/DataFolder.h"
#include "core/settings/HostSettings.h"

namespace {

constexpr const char* kVersion = "1.0.0";

int Run(const vandri::cli::CliOptions& options) {
  if (options.version) {
    std::cout << "vandri-cli " << kVersion << "\n";
    return 0;
  }
  if (options.help || options.command.empty()) {
    std::cout << vandri::cli::kUsage;
    return options.help ? 0 : 2;
  }
  const auto folder = vandri::ResolveDataFolder(options.home);
  if (options.command == "hosts") {
    std::cout << "data folder: " << folder.string() << "\n"
              << vandri::HostSettingsJson(vandri::LoadHostSettings(folder));
    return 0;
  }
  throw vandri::cli::UsageError("unknown command " + options.command);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(vandri::cli::ParseCliOptions(std::vector<std::string>(argv + 1, argv + argc)));
  } catch (const vandri::cli::UsageError& e) {
    std::cerr << "vandri-cli: " << e.what() << "\n" << vandri::cli::kUsage;
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "vandri-cli: " << e.what() << "\n";
    return 1;
  }
}
