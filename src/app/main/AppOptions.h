#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vandri::app {

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// vandri [--home DIR] [--practice] [--help] [--version]
struct AppOptions {
  std::optional<std::string> home;
  bool practice = false;
  bool help = false;
  bool version = false;
};

// Reads the arguments after the program name; UsageError on anything else.
AppOptions ParseAppOptions(const std::vector<std::string>& args);

extern const char* const kAppUsage;

}  // namespace vandri::app
