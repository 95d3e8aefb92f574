#include "cli/Commands.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <iostream>

#include "cli/AccountPlay.h"
#include "cli/AccountsSupervisor.h"
#include "cli/CardSettings.h"
#include "cli/CliHost.h"
#include "cli/RemoteFront.h"
#include "cli/SignIn.h"
#include "core/data/GameReaders.h"
#include "core/data/SettingsChoices.h"
#include "core/engine/CatalogueCache.h"
#include "core/engine/Engine.h"
#include "core/engine/EngineContext.h"
#include "core/ledger/AccountRecords.h"
#include "core/ledger/Ledger.h"
#include "core/ledger/LedgerText.h"
#include "core/remote/AnswerPageHub.h"
#include "core/remote/AwayLoginQuestion.h"
#include "core/session/AccountsFile.h"
#include "core/session/FileLimit.h"
#include "core/session/GameFacts.h"
#include "core/session/GameRequest.h"
#include "core/settings/DataFolder.h"
#include "core/settings/HostSettings.h"
#include "core/settings/SettingsFiles.h"
#include "core/settings/SettingsStore.h"
#include "core/settings/SettingsText.h"

namespace vandri::cli {
namespace {

std::atomic<bool> interrupted{false};

void OnInterrupt(int) {
  interrupted = true;
}

const std::string& AccountArgument(const CliOptions& options) {
  if (options.arguments.empty()) throw UsageError(options.command + " needs the QQ number");
  return options.arguments.front();
}

struct Surroundings {
  std::filesystem::path folder;
  ChannelOptions channel;
};

// What the accounts of `run` want open at once, besides what the program holds for itself (the
// standard streams, the answer page, the writers of the records, a catalogue being read): each
// account a socket during a request. Its log file and ledger are open only while the writers'
// few threads write them, and its settings files while they are read.
constexpr std::uint64_t kFilesForTheProgram = 64;
constexpr std::uint64_t kFilesPerAccount = 1;

// Empty when the limit on open files holds `accounts`, else why not and what to do.
std::string FileLimitTooLow(std::size_t accounts) {
  const FileLimit limit = RaiseFileLimit();
  const std::uint64_t wanted = kFilesForTheProgram + kFilesPerAccount * accounts;
  if (limit.soft == 0 || limit.soft >= wanted) return {};
  return "vandri-cli: no account is started: " + std::to_string(accounts) +
         " accounts want about " + std::to_string(wanted) +
         " open files, and the limit on open files is " + std::to_string(limit.soft) +
         " (its hard limit " + std::to_string(limit.hard) +
         ").\n  Raise it (ulimit -n in the shell that starts vandri-cli, LimitNOFILE= in the "
         "service's unit) or play fewer accounts.\n";
}

Surroundings Prepare(const CliOptions& options) {
  Surroundings s;
  s.folder = ResolveDataFolder(options.home);
  OpenDataFolder(s.folder);
  s.channel.hosts = LoadHostSettings(s.folder);
  return s;
}

}  // namespace

int ThemesCommand(const CliOptions& options) {
  const Surroundings s = Prepare(options);
  std::shared_ptr<const GameTables> catalogues;
  try {
    catalogues = ReadCatalogues(s.channel, options.gifts);
  } catch (const std::exception& e) {
    std::cerr << "vandri-cli: the catalogues could not be read: " << e.what() << "\n";
    return 1;
  }
  // The sets as the card set dialog offers them, and each one's gifts: a pair whose gift the list
  // lacks is left out.
  const GameTables& tables = *catalogues;
  const DropDown themes = ThemeChoices(tables);
  for (std::size_t t = 0; t < themes.items.size(); ++t) {
    std::cout << "card_theme=" << themes.values[t] << "  " << themes.items[t] << "\n";
    if (!options.gifts) continue;
    const DropDown gifts = GiftChoices(tables, themes.values[t]);
    for (std::size_t i = 0; i < gifts.items.size(); ++i) {
      std::cout << "    card_gift=" << gifts.values[i] << "  " << gifts.items[i] << "\n";
    }
  }
  return 0;
}

int HostsCommand(const CliOptions& options) {
  const auto folder = ResolveDataFolder(options.home);
  std::cout << "data folder: " << folder.string() << "\n"
            << HostSettingsJson(LoadHostSettings(folder));
  return 0;
}

int LoginCommand(const CliOptions& options) {
  const std::string& qq = AccountArgument(options);
  const Surroundings s = Prepare(options);
  SystemClock clock;
  Terminal terminal;
  SignIn signIn(s.folder, s.channel, clock, terminal, std::cerr);
  try {
    signIn.Run(qq, options.passwordStdin, options.rememberPassword);
  } catch (const SignInError& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  std::cout << "signed in as " << qq << "\n";
  return 0;
}

int RunCommand(const CliOptions& options) {
  const Surroundings s = Prepare(options);
  std::vector<std::string> accounts;
  // An account named twice plays once.
  for (const std::string& qq :
       options.all ? AccountsFile(s.folder).ListedAccounts() : options.arguments) {
    if (std::find(accounts.begin(), accounts.end(), qq) == accounts.end()) accounts.push_back(qq);
  }
  if (accounts.empty()) {
    std::cerr << "vandri-cli: no account is remembered yet; sign one in with\n"
              << "  vandri-cli login QQ --remember-password\n";
    return 1;
  }
  if (const std::string why = FileLimitTooLow(accounts.size()); !why.empty()) {
    std::cerr << why;
    return 1;
  }
  SystemClock clock;
  Terminal terminal;
  // Without a terminal the codes are answered on the answer page or not at all, and an account
  // whose every code is cancelled gets nowhere.
  if (!terminal.Available() && !options.withoutPage) {
    if (const std::string why = WhyThePageIsMissing(s.folder); !why.empty()) {
      std::cerr
          << "vandri-cli: no account is started: without a terminal the game's codes are "
             "answered on the answer page, and "
          << why
          << ".\n  Switch the page on in remote.json (\"page\": {\"enabled\": "
             "true}, or 远程提醒 in the window), or run on a terminal;\n  --without-page plays on "
             "and cancels every code.\n";
      return 1;
    }
  }
  // A Ctrl-C during a sign-in ends the exchange, or the wait for a captcha code, at once.
  ChannelOptions signInChannel = s.channel;
  signInChannel.abort = &interrupted;
  SignIn signIn(s.folder, signInChannel, clock, terminal, std::cerr);
  CatalogueCache catalogues;
  AnswerPageHub answerPage(clock);
  std::mutex outputTurn;
  // Without a terminal a login's captcha goes to the answer page, as the game's codes do.
  const AwayLoginQuestion awayQuestion(
      s.folder, clock, answerPage, [&outputTurn](const std::string& qq, const std::string& text) {
        const std::lock_guard turn(outputTurn);
        std::cerr << "vandri-cli: [" << qq << "] " << text << "\n";
      });
  signIn.AskAwayWith([&awayQuestion](const std::string& qq, const std::string& jpeg,
                                     const AnotherCaptcha& another,
                                     const std::function<bool()>& cancelled) {
    return awayQuestion.Ask(qq, jpeg, another, cancelled);
  });
  // Read once for the checks of every account's sets and handed on to their engines.
  const SettingsFiles files(s.folder);
  const auto checked = CataloguesToCheckWith(s.channel, std::cerr);
  ShareCatalogues(catalogues, s.channel, checked);
  // As a service (every remembered account), an account that stops on a failure that may pass
  // starts again by itself, as systemd would start a program of one account.
  const PlayShared shared{s.folder,     s.channel,   clock,       signIn,
                          catalogues,   answerPage,  outputTurn,  options.cycles,
                          options.json, interrupted, options.all, options.withoutPage};

  // The passwords in the order the accounts are named; then every account signs in and plays,
  // driven by one supervisor. An account that cannot start is said so and left out; the others
  // play.
  int status = 0;
  std::vector<std::unique_ptr<AccountPlay>> plays;
  for (const std::string& qq : accounts) {
    try {
      if (!CardSettingsPlayable(files, qq, checked.get(), std::cerr, "[" + qq + "] ")) {
        // Its line of standard input is taken all the same, so that the next account gets its
        // own.
        if (options.passwordStdin) signIn.PasswordField(qq, true);
        status = 1;
        continue;
      }
      std::string field = signIn.PasswordField(qq, options.passwordStdin, "[" + qq + "] ");
      plays.push_back(
          std::make_unique<AccountPlay>(shared, qq, std::move(field), options.rememberPassword));
    } catch (const SignInError& e) {
      std::cerr << "vandri-cli: [" << qq << "] " << e.what() << "\n";
      status = 1;
    }
  }
  if (plays.empty()) return status;

  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
  std::vector<AccountPlay*> driven;
  for (const auto& play : plays) driven.push_back(play.get());
  AccountsSupervisor supervisor(shared, std::move(driven));
  for (const int played : supervisor.Run()) status = std::max(status, played);
  return interrupted ? 130 : status;
}

int RunAccount(const CliOptions& options, EngineRun run, std::ostream& log,
               const AfterEngine& after) {
  const std::string& qq = AccountArgument(options);
  const Surroundings s = Prepare(options);
  const SettingsFiles files(s.folder);
  const auto catalogues = CataloguesToCheckWith(s.channel, std::cerr);
  if (!CardSettingsPlayable(files, qq, catalogues.get(), std::cerr, "")) return 1;
  CatalogueCache shared;
  ShareCatalogues(shared, s.channel, catalogues);
  SettingsStore settings(files, qq);
  settings.Load();

  SystemClock clock;
  Terminal terminal;
  SignIn signIn(s.folder, s.channel, clock, terminal, std::cerr);
  SignedIn session;
  try {
    session = signIn.Run(qq, options.passwordStdin, options.rememberPassword);
  } catch (const SignInError& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }

  // The plan prints its own JSON: its log lines stay plain.
  const bool jsonLines = options.json && run == EngineRun::kPlay;
  CliHost host(log, std::cerr, signIn, options.cycles,
               jsonLines ? CliHost::Output::kJson : CliHost::Output::kLines);
  const auto records = OpenRecords(s.folder, qq, host, clock);
  RemoteFront remote(s.folder, clock, host, qq, std::cerr);
  host.SetRemoteAnswers([&remote](int question) { return remote.AwaitsRemoteAnswer(question); });
  Engine engine({remote.Host(), clock, settings, s.channel, &shared}, qq, session.cookie, run);
  remote.Attach(engine);
  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
  const int status = DriveEngine(engine, host, signIn, qq, session, interrupted, std::cerr);
  if (status == 0 && after) {
    if (const auto last = host.LastSnapshot()) after(*last, settings, clock);
  }
  return status;
}

std::unique_ptr<AccountRecords> OpenRecords(const std::filesystem::path& folder,
                                            const std::string& qq, CliHost& host,
                                            const Clock& clock) {
  AccountRecords::Options options;
  options.systemLine = [&host](const LogEntry& line) { host.ShowLine(line); };
  auto records = std::make_unique<AccountRecords>(folder, qq, clock, std::move(options));
  host.SetRecords(records.get());
  return records;
}

int LedgerCommand(const CliOptions& options) {
  const std::string& qq = AccountArgument(options);
  const std::filesystem::path file = LedgerPath(ResolveDataFolder(options.home), qq);
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    std::cerr << "vandri-cli: account " << qq
              << " has no ledger yet: it is written while the account plays\n";
    return 1;
  }
  try {
    const Ledger ledger(file, Ledger::Access::kRead);
    if (options.csv) {
      WriteCsv(ledger, options.since.value_or(""), "", std::cout);
      return 0;
    }
    SystemClock clock;
    const std::string today = DayOf(clock.BeijingNow());
    const std::string first = options.since.value_or(DayAfter(today, -13));
    if (first > today) return 0;
    for (const DayTotals& day : ledger.Days(first, today)) {
      std::cout << DaySummary(day.day, day) << "\n";
    }
  } catch (const LedgerError& e) {
    std::cerr << "vandri-cli: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

int RemoteCommand(const CliOptions& options) {
  SystemClock clock;
  return RemoteTest(ResolveDataFolder(options.home), clock, std::cout, std::cerr);
}

void LaunchEngine(Engine& engine, CliHost& host) {
  host.SetEngine(&engine);
  engine.Launch();
  engine.Post(commands::Start{});
}

bool SignInAfterLoss(Engine& engine, SignIn& signIn, const std::string& qq, SignedIn& session,
                     std::ostream& messages, const std::string& prefix, bool* worthRetrying) {
  try {
    session = signIn.Again(qq, session.passwordField, prefix);
  } catch (const SignInError& e) {
    messages << "vandri-cli: " << prefix
             << "the session was lost and signing in again failed: " << e.what() << "\n";
    if (worthRetrying != nullptr) *worthRetrying = e.worthRetrying;
    engine.Quit();
    return false;
  }
  engine.Post(commands::NewCookie{session.cookie});
  engine.Post(commands::Start{});
  return true;
}

int DriveEngine(Engine& engine, CliHost& host, SignIn& signIn, const std::string& qq,
                SignedIn session, const std::atomic<bool>& interrupted, std::ostream& messages,
                const std::string& prefix, bool* worthRetrying) {
  LaunchEngine(engine, host);
  for (;;) {
    if (interrupted) {
      engine.Quit();
      return 130;
    }
    switch (host.WaitForEvent(std::chrono::milliseconds(100))) {
      case CliHost::Event::kNone:
        break;
      case CliHost::Event::kDone:
        engine.Quit();
        return 0;
      case CliHost::Event::kSessionLost:
        if (!SignInAfterLoss(engine, signIn, qq, session, messages, prefix, worthRetrying)) {
          return 2;
        }
        break;
    }
  }
}

}  // namespace vandri::cli
