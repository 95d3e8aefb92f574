// The most resident memory of a headless engine that has read a catalogue of N cards (default
// 100 000) and run one cycle against the practice server. The server runs in a child process,
// so that only the engine's memory counts: "VmHWM" is the engine process's own.
// Given the path of vandri-cli as well, it also measures the terminal as a player runs it:
// `vandri-cli run 10001 --cycles 1 --without-page` in a data folder of its own, against a
// server that sends the catalogue gzip-compressed; "cli_VmHWM" is that process's peak (what
// `/usr/bin/time -v` reports as its maximum resident set), with a goal of 32 MiB.
//   vandri_peak_rss [cards] [path/to/vandri-cli]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchWorld.h"
#include "ChildServer.h"
#include "HeadlessEngine.h"
#include "core/settings/SettingsFiles.h"
#include "core/settings/SettingsRecords.h"
#include "sim/SimServer.h"

namespace {

constexpr double kMiB = 1048576.0;
constexpr long kEngineGoal = 50L * 1024 * 1024;
constexpr long kCliGoal = 32L * 1024 * 1024;

sim::SimOptions LargeWorld(int cards, std::size_t& served) {
  sim::SimOptions options;
  options.seed = 7;
  options.catalogueXml = vandri::bench::GrownCatalogueXml(cards, vandri::bench::Growth::kGameLike);
  served = options.catalogueXml->size();
  return options;
}

// Runs `args` with `input` on its standard input and its output thrown away; its exit status
// and its most resident memory in bytes.
struct Finished {
  int status = -1;
  long peak = 0;
};
Finished RunProgram(const std::vector<std::string>& args, const std::string& input) {
  int in[2];
  if (pipe(in) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    dup2(in[0], STDIN_FILENO);
    close(in[0]);
    close(in[1]);
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDOUT_FILENO);
    dup2(quiet, STDERR_FILENO);
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(in[0]);
  // A child that reads nothing lets the write fail; its status tells.
  [[maybe_unused]] const ssize_t written = write(in[1], input.data(), input.size());
  close(in[1]);
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child) return {};
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss * 1024L};
}

// The terminal's peak over one cycle of player 10001, signed in beforehand (as a player does
// once with `login`), with its first set chosen.
Finished MeasureCli(const std::string& cli, int cards) {
  std::size_t served = 0;
  const vandri::bench::ChildServer server(
      [cards, &served] {
        sim::SimOptions options = LargeWorld(cards, served);
        options.compression = sim::Compression::kGzip;
        return options;
      },
      [](sim::SimServer& world) { return world.BaseUrl(); });
  const std::string& base = server.Hello();
  if (base.empty()) return {};
  char pattern[] = "/tmp/vandri-peak-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return {};
  const std::filesystem::path home = pattern;
  std::ofstream(home / "hosts.json")
      << R"({"loginHost":")" << base << R"(","captchaHost":")" << base << R"(","gameCgiHost":")"
      << base << R"(","staticCatalogueHost":")" << base << R"(","makerApiHost":")" << base
      << R"(","makerAdHost":")" << base << R"(","farmStaticHost":")" << base
      << R"(","imageCacheHost":")" << base << R"("})";
  const vandri::SettingsFiles files(home);
  vandri::TCardSet sets = vandri::NewCardSet();
  sets.twoSets = false;
  sets.firstTheme = sets.secondTheme = 11;
  sets.firstGift = sets.secondGift = 1;
  files.SaveCardSet("10001", sets);
  files.SaveCardNum("10001", vandri::NewCardNum());

  Finished run;
  const Finished login = RunProgram(
      {cli, "--home", home.string(), "login", "10001", "--password-stdin", "--remember-password"},
      "vandri01\n");
  if (login.status == 0) {
    run = RunProgram(
        {cli, "--home", home.string(), "run", "10001", "--cycles", "1", "--without-page"}, "");
  }
  std::error_code ec;
  std::filesystem::remove_all(home, ec);
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  const int cards = argc > 1 ? std::atoi(argv[1]) : 100000;
  std::size_t served = 0;  // set in the server's process
  const vandri::bench::ChildServer server([cards, &served] { return LargeWorld(cards, served); },
                                          [&served](sim::SimServer& world) {
                                            return world.BaseUrl() + "\n" +
                                                   world.OpenSession("10001") + "\n" +
                                                   std::to_string(served) + "\n";
                                          });
  const std::string& hello = server.Hello();
  const std::size_t first = hello.find('\n');
  const std::size_t second = hello.find('\n', first + 1);
  if (first == std::string::npos || second == std::string::npos) {
    std::fprintf(stderr, "vandri_peak_rss: the practice server did not start\n");
    return 1;
  }
  const std::string baseUrl = hello.substr(0, first);
  const std::string cookie = hello.substr(first + 1, second - first - 1);
  const std::string bodyBytes = hello.substr(second + 1, hello.find('\n', second + 1) - second - 1);

  const long before = vandri::bench::PeakResidentBytes();
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  vandri::VirtualClock clock(now);
  const auto run = vandri::bench::RunEngineCycles(baseUrl, cookie, clock, 1);
  const long peak = vandri::bench::PeakResidentBytes();

  std::printf(
      "cards=%d catalogue_bytes=%s engine_cards=%zu cycles=%zu VmHWM_before=%.1f MiB "
      "VmHWM=%.1f MiB (%s 50 MiB)\n",
      cards, bodyBytes.c_str(), run.cards, run.cpuAtCycleEnd.size(), before / kMiB, peak / kMiB,
      peak < kEngineGoal ? "under" : "NOT under");
  if (run.cards != static_cast<std::size_t>(cards) || run.cpuAtCycleEnd.empty()) return 3;
  int status = peak < kEngineGoal ? 0 : 2;

  if (argc > 2) {
    const Finished cli = MeasureCli(argv[2], cards);
    if (cli.status != 0) {
      std::fprintf(stderr, "vandri_peak_rss: %s did not play its cycle (status %d)\n", argv[2],
                   cli.status);
      return 3;
    }
    std::printf("cli_VmHWM=%.1f MiB (%s 32 MiB)\n", cli.peak / kMiB,
                cli.peak <= kCliGoal ? "within" : "NOT within");
    if (cli.peak > kCliGoal) status = 2;
  }
  return status;
}
