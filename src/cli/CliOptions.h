#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vandri::cli {

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct CliOptions {
  bool help = false;
  bool version = false;
  std::optional<std::string> home;
  std::string command;  // empty: the usage text
  std::vector<std::string> arguments;
  bool all = false;  // run: every remembered account
  bool passwordStdin = false;
  bool rememberPassword = false;
  std::optional<int> cycles;
  bool withoutPage = false;       // run: without a terminal, play on with every code cancelled
  std::vector<std::string> sets;  // KEY=VALUE
  bool save = false;
  bool reset = false;  // settings: a damaged file starts again from the defaults
  bool gifts = false;
  bool json = false;  // plan and run: JSON instead of plain lines
  bool csv = false;
  std::optional<std::string> since;  // a day, "2023-11-15"
};

// Reads the command line; throws UsageError on an unknown option or a missing value.
CliOptions ParseCliOptions(const std::vector<std::string>& args);

// The usage text, made from the same declarations as the parser.
std::string UsageText();

}  // namespace vandri::cli
