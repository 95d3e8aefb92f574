/*
 * Reads vandri's command line into AppOptions with CLI11 and renders its help text. Both go
 * through Declare, so what is parsed and what --help prints come from the same declarations.
 * Options that may be absent are copied out only when given, so they stay empty optionals.
 */
#include "app/main/AppOptions.h"

#include <CLI/CLI.hpp>
#include <algorithm>

#include "sim/SimWorld.h"

namespace vandri::app {
namespace {

// Soon, but not at once: the terminal demo's sign-in and three cycles make 21 game requests.
constexpr int kDefaultCodeInterval = 10;

// Declares every option of vandri on `app`, writing into `options` (the home folder into
// `home` first, as CLI11 reads a text).
void Declare(CLI::App& app, AppOptions& options, std::string& home, int& accounts, int& codes) {
  app.name("vandri");
  app.description(
      "The window of Vandri, which plays the QQ Magic Card web game for one account or several.");
  // With no arguments this drops CLI11's own help flag, so that -h and --help become a plain flag
  // into options.help, which the caller reads instead of CLI11 throwing for help.
  app.set_help_flag();
  app.add_flag("-h,--help", options.help, "this text");
  app.add_flag("--version", options.version, "the program's version");
  app.add_option("--home", home, "the data folder (else $VANDRI_HOME, else $XDG_DATA_HOME/vandri)")
      ->option_text("DIR");
  CLI::Option* practice = app.add_flag("--practice", options.practice,
                                       "play the practice server, started inside the program");
  // Outside 1 to kMostDemoAccounts, or given without --practice, the parse fails and
  // ParseAppOptions turns the failure into a UsageError.
  app.add_option("--accounts", accounts,
                 "with --practice: the practice server's demo accounts, 10001 upwards, each a "
                 "friend of the others (default " +
                     std::to_string(sim::kDefaultDemoAccounts) + ")")
      ->option_text("N")
      ->check(CLI::Range(1, sim::kMostDemoAccounts))
      ->needs(practice);
  // expected(0, 1) makes N optional: the option alone is meant to stand for the default string,
  // kDefaultCodeInterval, as its help line says; a given N must lie in 1 to 1000 and, like
  // --accounts, needs --practice.
  app.add_option("--practice-codes", codes,
                 "with --practice: the practice game asks a verification code, as the game does "
                 "now and then, at every N-th request of a sign-in (" +
                     std::to_string(kDefaultCodeInterval) +
                     " without N), so that the prompt can be tried")
      ->expected(0, 1)
      ->default_str(std::to_string(kDefaultCodeInterval))
      ->option_text("[N]")
      ->check(CLI::Range(1, 1000))
      ->needs(practice);
  app.footer(
      "Without --practice the program plays the hosts named in the data folder's hosts.json,\n"
      "by default a practice server on http://127.0.0.1:8780 (vandri-sim --port 8780).\n"
      "One program runs per data folder: a second start brings the first one's window to the\n"
      "front and ends.");
}

}  // namespace

AppOptions ParseAppOptions(const std::vector<std::string>& args) {
  AppOptions options;
  std::string home;
  // The 0 starting values never reach the options: each is copied only when its option was
  // counted, so an absent option leaves its optional empty.
  int accounts = 0;
  int codes = 0;
  CLI::App app;
  Declare(app, options, home, accounts, codes);
  // CLI11 takes the arguments last first.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& e) {
    throw UsageError(e.what());
  }
  if (app.count("--home") > 0) {
    // An explicitly empty folder, as in --home "", is refused rather than read as no folder.
    if (home.empty()) throw UsageError("--home needs a folder");
    options.home = home;
  }
  if (app.count("--accounts") > 0) options.practiceAccounts = accounts;
  if (app.count("--practice-codes") > 0) options.practiceCodes = codes;
  return options;
}

// A fresh App with throwaway targets, declared only so that its help text can be returned; nothing
// is parsed.
std::string AppUsage() {
  AppOptions options;
  std::string home;
  int accounts = 0;
  int codes = 0;
  CLI::App app;
  Declare(app, options, home, accounts, codes);
  return app.help();
}

}  // namespace vandri::app
