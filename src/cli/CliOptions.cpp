/*
 * Builds the vandri-cli command line with CLI11. Declare puts every subcommand and option on an
 * App whose results land in a CliOptions, and both the parser and the usage text are made from it,
 * so the help always matches what is parsed. ParseCliOptions runs the parse, turns a help request
 * into a flag and any parse error into UsageError, records the chosen subcommand's name, and then
 * checks the one rule CLI11 cannot express here: run takes QQ numbers or --all, never both or
 * neither.
 */
#include "cli/CliOptions.h"

#include <CLI/CLI.hpp>
#include <memory>

#include "core/ledger/LedgerRow.h"

namespace vandri::cli {
namespace {

// Declares every command and option of vandri-cli on `app`, writing into `options`.
void Declare(CLI::App& app, CliOptions& options) {
  app.description(
      "Vandri plays the QQ Magic Card game for one player or several, here without a "
      "window.");
  app.set_help_flag("-h,--help", "show this text");
  app.add_flag("--version", options.version, "show the program's version");
  app.add_option("--home", options.home,
                 "keep settings and accounts in DIR (default: $VANDRI_HOME, else "
                 "$XDG_DATA_HOME/vandri)")
      ->option_text("DIR");
  // None or one subcommand; with none, options.command stays empty and the caller shows the usage
  // text.
  app.require_subcommand(0, 1);
  // Lets options of the main app, such as --home, be given after the subcommand's name too.
  app.fallthrough();

  // Every subcommand writes its positional arguments into the same options.arguments; expected(1)
  // makes it exactly one QQ number.
  auto account = [&](CLI::App* command) {
    command->add_option("QQ", options.arguments, "the QQ number")->required()->expected(1);
  };
  // The default texts suit one account; run passes its own wording for several.
  auto password = [&](CLI::App* command,
                      const std::string& fromStdin =
                          "read the password as one line of standard input (never from the "
                          "command line)",
                      const std::string& remember =
                          "remember the password's digest for the next sign-in") {
    command->add_flag("--password-stdin", options.passwordStdin, fromStdin);
    command->add_flag("--remember-password", options.rememberPassword, remember);
  };

  CLI::App* run = app.add_subcommand(
      "run",
      "sign in and play one account or several, each on an engine of its own in this one "
      "process: every log line goes to standard output, after the account's number in "
      "brackets. Signs in with the remembered password digest, else asks for the password on "
      "the terminal. Captcha pictures are saved in the data folder and their code is asked on "
      "the terminal, one question at a time; without a terminal the answer page (remote.json) "
      "answers them. Ctrl-C stops every account at once. A lost session signs in again once; "
      "when that fails the account stops and the exit status is 2. Needs each account's "
      "card.xml and num.xml (see settings).");
  // Zero or more numbers, so that --all can stand alone; whether the numbers and --all agree is
  // checked after the parse.
  run->add_option("QQ", options.arguments, "the QQ numbers")->expected(0, -1);
  run->add_flag("--all", options.all,
                "every remembered account (see login), as the service plays them: an account "
                "that stops on a failure that may pass (the login service not answering, a "
                "captcha left unanswered, a lost session not signed in again) starts again after "
                "30 s, then after twice as long each time up to 30 min, at most 12 times in a "
                "row");
  // PositiveNumber rejects 0 and negative counts, so a set cycles is at least 1.
  run->add_option("--cycles", options.cycles, "stop after the N-th cycle")
      ->option_text("N")
      ->check(CLI::PositiveNumber);
  run->add_flag("--without-page", options.withoutPage,
                "without a terminal, play even when the answer page is not on: every code the "
                "game or the login asks is then cancelled (without this option no account starts)");
  run->add_flag("--json", options.json,
                "instead of the plain lines, one JSON object per log entry and per event (id, "
                "time, kind, account and fields), for scripts");
  password(run,
           "read the passwords from standard input, one line for each account whose password "
           "is not remembered, in the order the accounts are named (never from the command "
           "line)",
           "remember the passwords' digests for the next sign-in");

  CLI::App* plan = app.add_subcommand(
      "plan",
      "sign in, make the reads of a start (catalogues, friends, main page, market) and print what "
      "the next cycle would do, each action with its reason, up to the first whose outcome "
      "depends on the game's answer. Sends no action. Log lines go to standard error. Needs the "
      "account's card.xml and num.xml (see settings).");
  account(plan);
  plan->add_flag("--json", options.json, "print the plan as JSON");
  password(plan);

  CLI::App* login =
      app.add_subcommand("login", "only sign in, and remember the account (and its digest)");
  account(login);
  password(login);

  CLI::App* settings = app.add_subcommand(
      "settings",
      "print the account's three settings records; --set changes a key of any of them and "
      "saves its file, --save writes all three files");
  account(settings);
  // take_all keeps every --set given, not only the last one, so several keys can change in one
  // call.
  settings->add_option("--set", options.sets, "change one key")
      ->option_text("KEY=VALUE")
      ->take_all()
      ->check([](const std::string& pair) {
        // A CLI11 check passes on an empty string and fails with the returned text: "a=b" passes,
        // "ab" fails.
        return pair.find('=') == std::string::npos ? std::string("--set needs KEY=VALUE")
                                                   : std::string();
      });
  settings->add_flag("--save", options.save, "write all three files");
  settings->add_flag("--reset", options.reset,
                     "a damaged settings file starts again from the defaults; the damaged one is "
                     "kept beside it as FILE.damaged");

  CLI::App* themes = app.add_subcommand(
      "themes", "list the sets a player can choose (the ids for card_theme_0 and card_theme_1)");
  themes->add_flag("--gifts", options.gifts, "with each set's gifts (card_gift_0, ...)");

  app.add_subcommand("hosts", "print the data folder and the host addresses in use");

  CLI::App* ledger = app.add_subcommand(
      "ledger",
      "what the engine did for the account, from its ledger: a line per day of the last 14 "
      "days, or with --csv every event as UTF-8 CSV with a header row");
  account(ledger);
  ledger->add_option("--since", options.since, "from this day on")
      ->option_text("YYYY-MM-DD")
      ->check([](const std::string& day) {
        // The same DayStart parse that reading the ledger uses, so a day that passes here can also
        // be read there.
        return DayStart(day) ? std::string() : std::string("--since needs a day as YYYY-MM-DD");
      });
  ledger->add_flag("--csv", options.csv, "every event, one CSV row each");

  CLI::App* remote = app.add_subcommand(
      "remote",
      "remote.json in the data folder: \"remote test\" sends a test notice over every "
      "channel");
  // The action lands in options.arguments like a QQ number would, and only "test" is accepted.
  remote->add_option("action", options.arguments, "test")
      ->required()
      ->check(CLI::IsMember({"test"}));
}

}  // namespace

// args are the words after the program's name, in their usual order.
CliOptions ParseCliOptions(const std::vector<std::string>& args) {
  CliOptions options;
  CLI::App app("vandri-cli", "vandri-cli");
  Declare(app, options);
  // CLI11 takes the arguments last first.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    options.help = true;
    return options;
  } catch (const CLI::ParseError& e) {
    // The ParseError's own message becomes the usage error shown to the user.
    throw UsageError(e.what());
  }
  // Only parsed subcommands are listed, and there is at most one, so the loop leaves that name or
  // an empty command.
  for (const CLI::App* command : app.get_subcommands()) options.command = command->get_name();
  // all == !arguments.empty() is true in both bad cases: --all with "123" gives true == true, and
  // neither gives false == false.
  if (options.command == "run" && options.all == !options.arguments.empty()) {
    throw UsageError("run needs the QQ numbers or --all, not both");
  }
  return options;
}

// A fresh App and a throwaway CliOptions, so the text comes from the declarations alone and no
// parsed state.
std::string UsageText() {
  CliOptions options;
  CLI::App app("vandri-cli", "vandri-cli");
  Declare(app, options);
  // All mode prints each subcommand's options in full, not only the subcommand names.
  return app.help("", CLI::AppFormatMode::All);
}

}  // namespace vandri::cli
