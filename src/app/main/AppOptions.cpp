#include "app/main/AppOptions.h"

namespace vandri::app {

const char* const kAppUsage =
    "Usage: vandri [--home DIR] [--practice] [--help] [--version]\n"
    "The window of Vandri, which plays the QQ Magic Card web game for one account or several.\n"
    "\n"
    "  --home DIR   the data folder (else $VANDRI_HOME, else $XDG_DATA_HOME/vandri)\n"
    "  --practice   play the practice server, started inside the program\n"
    "  --help       this text\n"
    "  --version    the program's version\n"
    "\n"
    "Without --practice the program plays the hosts named in the data folder's hosts.json,\n"
    "by default a practice server on http://127.0.0.1:8780 (vandri-sim --port 8780).\n"
    "One program runs per data folder: a second start brings the first one's window to the\n"
    "front and ends.\n";

AppOptions ParseAppOptions(const std::vector<std::string>& args) {
  AppOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--home") {
      if (i + 1 >= args.size()) throw UsageError("--home needs a folder");
      options.home = args[++i];
    } else if (arg.starts_with("--home=")) {
      options.home = arg.substr(7);
    } else if (arg == "--practice") {
      options.practice = true;
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else {
      throw UsageError("unknown option " + arg);
    }
  }
  if (options.home && options.home->empty()) throw UsageError("--home needs a folder");
  return options;
}

}  // namespace vandri::app
