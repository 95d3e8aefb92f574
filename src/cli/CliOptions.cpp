#include "cli/CliOptions.h"

#include <charconv>

namespace vandri::cli {

const char* const kUsage =
    "Usage: vandri-cli [--home DIR] COMMAND [ARGS]\n"
    "\n"
    "Vandri plays the QQ Magic Card game for one player, here without a window.\n"
    "\n"
    "Commands:\n"
    "  run QQ [--cycles N] [--password-stdin] [--remember-password]\n"
    "                  sign in and play: every log line goes to standard output. Signs in\n"
    "                  with the remembered password digest, else asks for the password on\n"
    "                  the terminal (or reads one line from standard input with\n"
    "                  --password-stdin; never from the command line). Captcha pictures\n"
    "                  are saved in the data folder and their code is asked on the terminal.\n"
    "                  --cycles N stops after the N-th cycle. Ctrl-C stops at once. A lost\n"
    "                  session signs in again once; when that fails the exit status is 2.\n"
    "                  Needs the account's card.xml and num.xml (see settings).\n"
    "  login QQ [--remember-password] [--password-stdin]\n"
    "                  only sign in, and remember the account (and its password digest)\n"
    "  settings QQ [--set KEY=VALUE]... [--save]\n"
    "                  print the account's three settings records; --set changes a key of\n"
    "                  any of them and saves its file, --save writes all three files\n"
    "  themes [--gifts] list the sets a player can choose (the ids for card_theme_0 and\n"
    "                  card_theme_1) and, with --gifts, each set's gifts (card_gift_0, ...)\n"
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
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError(arg + " needs a value");
      return args[++i];
    };
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == "--home") {
      options.home = value();
    } else if (arg.starts_with("--home=")) {
      options.home = arg.substr(7);
    } else if (arg == "--password-stdin") {
      options.passwordStdin = true;
    } else if (arg == "--remember-password") {
      options.rememberPassword = true;
    } else if (arg == "--gifts") {
      options.gifts = true;
    } else if (arg == "--save") {
      options.save = true;
    } else if (arg == "--set") {
      const std::string& pair = value();
      if (pair.find('=') == std::string::npos) throw UsageError("--set needs KEY=VALUE");
      options.sets.push_back(pair);
    } else if (arg == "--cycles") {
      const std::string& text = value();
      int cycles = 0;
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), cycles);
      if (error != std::errc() || end != text.data() + text.size() || cycles < 1) {
        throw UsageError("--cycles needs a number above 0");
      }
      options.cycles = cycles;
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
