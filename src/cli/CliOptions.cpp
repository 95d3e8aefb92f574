#include "cli/CliOptions.h"

namespace vandri::cli {

const char* const kUsage =
    "Usage: vandri-cli [--home DIR] COMMAND [ARGS]\n"
    "\n"
    "Vandri plays the QQ Magic Card game for one player, here without a window.\n"
    "\n"
    "Commands:\n"
    "  hosts           print the data folder and the host addresses in use\n"
    "\n"
    "Options:\n"
    "  --home DIR      keep settings and accounts in DIR (default: $VANDRI_HOME,\n"
    "                  else $XDG_DATA_HOME/vandri)\n"
    "  --help          show this text\n"
    "  --version       show the program's version\n";

CliOptions ParseCliOptions(const std::vector<std::string>& args) {
  CliOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == "--home") {
      if (i + 1 >= args.size()) throw UsageError("--home needs a folder");
      options.home = args[++i];
    } else if (arg.starts_with("--home=")) {
      options.home = arg.substr(7);
    } else if (arg.starts_with("-")) {
      throw UsageError("unknown option " + arg);
    } else if (options.command.empty()) {
      options.command = arg;
    } else {
      options.arguments.push_back(arg);
    }
  }
  return options;
}

}  // namespace vandri::cli
