#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vandri::app {

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// vandri [--home DIR] [--practice [--accounts N] [--practice-codes [N]]] [--help] [--version]
struct AppOptions {
  std::optional<std::string> home;
  bool practice = false;
  std::optional<int> practiceAccounts;  // the practice server's demo accounts
  // The practice game asks a verification code at every n-th request of a session.
  std::optional<int> practiceCodes;
  bool help = false;
  bool version = false;
};

// Reads the arguments after the program name; UsageError on anything else.
AppOptions ParseAppOptions(const std::vector<std::string>& args);

// What --help prints.
std::string AppUsage();

}  // namespace vandri::app
