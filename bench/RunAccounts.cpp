/*
 * Measures one `run` of the command-line program over several accounts. A fresh temporary folder
 * gets a hosts file pointing every role at the practice server, plus a card set per account. The
 * program starts in its own session with the passwords on its standard input, and its output is
 * read until each account's success line has appeared and two seconds pass with no output, or five
 * minutes are up. Only then are its memory, threads and descriptors read from /proc, before Ctrl-C
 * ends it and the folder is removed.
 */
#include "RunAccounts.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "core/settings/SettingsFiles.h"

namespace vandri::bench {
namespace {

constexpr double kMiB = 1048576.0;
constexpr auto kPatience = std::chrono::minutes(5);
constexpr auto kQuiet = std::chrono::seconds(2);

void PrepareFolder(const std::filesystem::path& folder, const std::string& baseUrl,
                   const std::vector<std::pair<std::string, std::string>>& accounts) {
  std::ofstream hosts(folder / "hosts.json");
  hosts << "{";
  const char* roles[] = {"loginHost",    "captchaHost", "gameCgiHost",    "staticCatalogueHost",
                         "makerApiHost", "makerAdHost", "farmStaticHost", "imageCacheHost"};
  for (const char* role : roles) {
    // Only the first role goes without a leading comma, found by comparing pointers into the
    // array.
    hosts << (role == roles[0] ? "" : ",") << "\"" << role << "\":\"" << baseUrl << "\"";
  }
  hosts << "}";
  const SettingsFiles files(folder);
  TCardSet sets = NewCardSet();
  sets.twoSets = false;
  sets.firstTheme = sets.secondTheme = 11;
  sets.firstGift = sets.secondGift = 1;
  // Only the QQ number is used here; the passwords reach the program on standard input.
  for (const auto& [qq, password] : accounts) {
    files.SaveCardSet(qq, sets);
    files.SaveCardNum(qq, NewCardNum());
  }
}

std::size_t Entries(const std::string& folder) {
  std::error_code ec;
  std::size_t count = 0;
  // An error, such as the process having already gone, stops the count, so a missing folder counts
  // as 0.
  for (std::filesystem::directory_iterator at(folder, ec), end; !ec && at != end; at.increment(ec))
    ++count;
  return count;
}

long StatusKiB(pid_t pid, const std::string& key) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    // This is a prefix match; std::stol skips the spaces after the key and stops at the unit, so
    // "VmRSS:   5120 kB" gives 5120. A missing key or file gives 0.
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
  }
  return 0;
}

}  // namespace

RunFigures MeasureRun(const std::string& cli, const std::string& baseUrl,
                      const std::vector<std::pair<std::string, std::string>>& accounts) {
  RunFigures figures;
  figures.accounts = accounts.size();
  char pattern[] = "/tmp/vandri-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return figures;
  const std::filesystem::path folder(pattern);
  PrepareFolder(folder, baseUrl, accounts);

  std::vector<std::string> args = {cli, "--home", folder.string(), "run"};
  std::string passwords;
  for (const auto& [qq, password] : accounts) {
    args.push_back(qq);
    passwords += password + "\n";
  }
  args.insert(args.end(), {"--password-stdin", "--without-page"});
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return figures;
  const pid_t child = fork();
  if (child == 0) {
    setsid();
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDERR_FILENO);
    // Every pipe end is closed in the child after duplication, so the parent sees end-of-file on
    // the output once the program has gone.
    for (int fd : {in[0], in[1], out[0], out[1], quiet}) close(fd);
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  if (write(in[1], passwords.data(), passwords.size()) < 0) std::abort();
  close(in[1]);

  // Every account's main page read, then the program quiet (no line for two seconds) in the
  // pause after the cycle.
  std::set<std::string> played;
  std::string pending;
  const auto until = std::chrono::steady_clock::now() + kPatience;
  auto lastLine = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() < until) {
    if (played.size() == accounts.size() && std::chrono::steady_clock::now() - lastLine > kQuiet) {
      break;
    }
    pollfd ready{out[0], POLLIN, 0};
    // The 100 ms timeout lets the loop recheck the deadline and the two-second interval without
    // output even when no output comes.
    if (poll(&ready, 1, 100) <= 0) continue;
    char buffer[65536];
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    lastLine = std::chrono::steady_clock::now();
    pending.append(buffer, static_cast<std::size_t>(n));
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
      const std::string line = pending.substr(0, end);
      pending.erase(0, end + 1);
      if (line.ends_with(" [魔卡]用户信息获取成功。")) {
        // The account is the text between the first character and the first ']': "[10001] …" gives
        // "10001".
        played.insert(line.substr(1, line.find(']') - 1));
      }
    }
  }
  figures.everyAccountPlayed = played.size() == accounts.size();
  // These are read while the program still runs, before the interrupt; kB times 1024, divided by
  // one MiB.
  figures.residentMiB = static_cast<double>(StatusKiB(child, "VmRSS:")) * 1024 / kMiB;
  figures.peakMiB = static_cast<double>(StatusKiB(child, "VmHWM:")) * 1024 / kMiB;
  figures.threads = Entries("/proc/" + std::to_string(child) + "/task");
  figures.descriptors = Entries("/proc/" + std::to_string(child) + "/fd");
  kill(child, SIGINT);
  // Drains the output until end-of-file, so the ending program cannot block on a full pipe.
  for (char buffer[65536]; read(out[0], buffer, sizeof buffer) > 0;) {
  }
  close(out[0]);
  waitpid(child, nullptr, 0);
  std::filesystem::remove_all(folder);
  return figures;
}

}  // namespace vandri::bench
