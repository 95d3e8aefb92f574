#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vandri::app {

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// vandri [--home DIR] [--practice [--accounts N]] [--help] [--version]
struct AppOptions {
  std::optional<std::string> home;
  bool practice = false;
  std::optional<int> practiceAccounts;  // the practice server's demo accounts
  bool help = false;
  bool version = false;
};

// Reads the arguments after the program name; UsageError on anything else.
AppOptions ParseAppOptions(const std::vector<std::string>& args);

// What --help prints.
std::string AppUsage();

}  // namespace vandri::app
