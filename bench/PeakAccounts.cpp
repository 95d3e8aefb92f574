// What each account after the first costs a program that plays several, over a catalogue of N
// cards (default 100 000), against one practice server in a process of its own.
// First the engines alone: 1, 10 and 50 headless accounts of one program, each count in a
// process of its own: the memory resident once every account has played its cycles (VmRSS, the
// engines still there) and its peak (VmHWM), and the CPU of one cycle per account (each engine
// thread's own: the median of the cycles after the first); the MiB each account after the first
// adds and the CPU per account per cycle of 50 accounts over that of one, the "ratio".
// Then the real `vandri-cli run` (ledger, log file, supervisor and all) with 1, 50 and 500
// accounts, measured once every account has played its first cycle and the program rests:
// run_mib_per_account (each account after the first; at most 1), run_threads_per_account (at
// most 1.1) and run_descriptors_per_account (each account after the first, at rest), the
// medians of three interleaved rounds.
//   vandri_accounts_rss [cards [vandri-cli]]
// Given a vandri-cli (another build's, to compare), it measures that one's run alone.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "BenchTools.h"
#include "BenchWorld.h"
#include "ChildServer.h"
#include "HeadlessEngine.h"
#include "RunAccounts.h"
#include "sim/SimServer.h"

namespace {

constexpr int kCycles = 41;
constexpr int kRounds = 5;
constexpr int kMostAccounts = 50;
constexpr int kMostRunAccounts = 500;
constexpr int kRunRounds = 3;
constexpr double kMostRunMiBPerAccount = 1.0;
constexpr double kMostRunThreadsPerAccount = 1.1;
constexpr double kMiB = 1048576.0;
constexpr double kMostMiBPerAccount = 3.0;
constexpr double kMostRatio = 1.2;

// The practice accounts the runs play: 10001 and then 10003 on, all plain players (10002 is a
// red diamond member with a stove more); with their passwords.
std::vector<std::pair<std::string, std::string>> Players(int count) {
  std::vector<std::pair<std::string, std::string>> players = {{"10001", sim::DemoPassword(1)}};
  for (int n = 3; static_cast<int>(players.size()) < count; ++n) {
    players.emplace_back(sim::DemoAccountNumber(n), sim::DemoPassword(n));
  }
  return players;
}

struct Measure {
  int accounts = 0;
  double rssMiB = 0;
  double peakMiB = 0;
  double cpuPerCycleMs = 0;  // per account, the mean over the accounts
  std::size_t cards = 0;     // the least any engine held
};

// In a child of its own, so that each count starts from nothing.
Measure Run(const std::string& baseUrl, const std::vector<vandri::bench::Account>& accounts) {
  int back[2];
  if (pipe(back) != 0) std::exit(1);
  const pid_t child = fork();
  if (child == 0) {
    close(back[0]);
    long rss = 0;
    const auto runs = vandri::bench::RunAccounts(baseUrl, accounts, kCycles,
                                                 [&rss] { rss = vandri::bench::ResidentBytes(); });
    // Each account's median cycle (the first, after the reads of the start, left out), so
    // that a thread descheduled mid-cycle on a busy machine does not count.
    double cpu = 0;
    std::size_t cards = SIZE_MAX;
    for (const auto& run : runs) {
      std::vector<double> cycles;
      for (std::size_t i = 1; i < run.cpuAtCycleEnd.size(); ++i) {
        cycles.push_back(run.cpuAtCycleEnd[i] - run.cpuAtCycleEnd[i - 1]);
      }
      if (!cycles.empty()) cpu += vandri::bench::Median(cycles);
      cards = std::min(cards, run.cards);
    }
    std::ostringstream out;
    out << rss << " " << vandri::bench::PeakResidentBytes() << " "
        << cpu / static_cast<double>(runs.size()) << " " << cards << "\n";
    const std::string text = out.str();
    if (write(back[1], text.data(), text.size()) < 0) _exit(1);
    _exit(0);
  }
  close(back[1]);
  std::istringstream in(vandri::bench::ReadAll(back[0]));
  close(back[0]);
  waitpid(child, nullptr, 0);
  long rss = 0, peak = 0;
  double cpu = 0;
  Measure measure;
  in >> rss >> peak >> cpu >> measure.cards;
  measure.accounts = static_cast<int>(accounts.size());
  measure.rssMiB = static_cast<double>(rss) / kMiB;
  measure.peakMiB = static_cast<double>(peak) / kMiB;
  measure.cpuPerCycleMs = cpu * 1e3;
  return measure;
}

double MedianOf(const std::vector<vandri::bench::RunFigures>& runs,
                double vandri::bench::RunFigures::*figure) {
  std::vector<double> values;
  for (const auto& run : runs) values.push_back(run.*figure);
  return vandri::bench::Median(values);
}

// The real `vandri-cli run` at 1, 50 and 500 accounts; whether it meets its goals.
bool MeasureRuns(const std::string& baseUrl, const std::string& cli) {
  const int counts[] = {1, kMostAccounts, kMostRunAccounts};
  std::vector<std::vector<vandri::bench::RunFigures>> runs(std::size(counts));
  for (int round = 0; round < kRunRounds; ++round) {
    for (std::size_t i = 0; i < std::size(counts); ++i) {
      runs[i].push_back(vandri::bench::MeasureRun(cli, baseUrl, Players(counts[i])));
    }
  }
  bool good = true;
  std::vector<vandri::bench::RunFigures> medians;
  for (std::size_t i = 0; i < std::size(counts); ++i) {
    vandri::bench::RunFigures m = runs[i].front();
    m.residentMiB = MedianOf(runs[i], &vandri::bench::RunFigures::residentMiB);
    m.peakMiB = MedianOf(runs[i], &vandri::bench::RunFigures::peakMiB);
    for (const auto& run : runs[i]) {
      m.threads = std::max(m.threads, run.threads);
      m.descriptors = std::max(m.descriptors, run.descriptors);
      good = good && run.everyAccountPlayed;
      if (!run.everyAccountPlayed) {
        std::printf("run with %d accounts: not every account played its cycle\n", counts[i]);
      }
    }
    std::printf("run accounts=%d VmRSS=%.1f MiB VmHWM=%.1f MiB threads=%zu descriptors=%zu\n",
                counts[i], m.residentMiB, m.peakMiB, m.threads, m.descriptors);
    medians.push_back(m);
  }
  const auto& one = medians.front();
  for (std::size_t i = 1; i < medians.size(); ++i) {
    const auto& m = medians[i];
    const double others = static_cast<double>(m.accounts - 1);
    const double mib = (m.residentMiB - one.residentMiB) / others;
    const double threads = static_cast<double>(m.threads) / static_cast<double>(m.accounts);
    const double descriptors =
        (static_cast<double>(m.descriptors) - static_cast<double>(one.descriptors)) / others;
    std::printf(
        "accounts=%zu run_mib_per_account=%.3f (at most %.1f) run_threads_per_account=%.3f (at "
        "most %.1f) run_descriptors_per_account=%.3f\n",
        m.accounts, mib, kMostRunMiBPerAccount, threads, kMostRunThreadsPerAccount, descriptors);
    good = good && mib <= kMostRunMiBPerAccount;
    good = good && (m.accounts < kMostRunAccounts || threads <= kMostRunThreadsPerAccount);
  }
  return good;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const int cards = argc > 1 ? std::atoi(argv[1]) : 100000;
  vandri::bench::ChildServer server(
      [cards] {
        sim::SimOptions options;
        options.seed = 7;
        options.accounts = kMostRunAccounts + 1;
        options.catalogueXml =
            vandri::bench::GrownCatalogueXml(cards, vandri::bench::Growth::kGameLike);
        return options;
      },
      [](sim::SimServer& served) {
        std::string hello = served.BaseUrl() + "\n";
        for (const auto& [qq, password] : Players(kMostAccounts)) {
          hello += qq + " " + served.OpenSession(qq) + "\n";
        }
        return hello;
      });
  std::istringstream hello(server.Hello());
  std::string baseUrl;
  std::getline(hello, baseUrl);
  std::vector<vandri::bench::Account> all;
  for (std::string line; std::getline(hello, line);) {
    const std::size_t blank = line.find(' ');
    all.push_back({line.substr(0, blank), line.substr(blank + 1)});
  }
  if (baseUrl.empty() || static_cast<int>(all.size()) < kMostAccounts) {
    std::fprintf(stderr, "vandri_accounts_rss: the practice server did not start\n");
    return 1;
  }

  if (argc > 2) return MeasureRuns(baseUrl, argv[2]) ? 0 : 2;

  // Every count a few times, interleaved, so that the other work of a busy machine falls on
  // all of them alike; the memory of the first round, the median CPU of all rounds.
  std::vector<Measure> measures;
  std::vector<std::vector<double>> cpu(3);
  for (int round = 0; round < kRounds; ++round) {
    int at = 0;
    for (const int n : {1, 10, kMostAccounts}) {
      const Measure m = Run(baseUrl, {all.begin(), all.begin() + n});
      if (round == 0) measures.push_back(m);
      cpu[at++].push_back(m.cpuPerCycleMs);
    }
  }
  for (std::size_t i = 0; i < measures.size(); ++i) {
    Measure& m = measures[i];
    m.cpuPerCycleMs = vandri::bench::Median(cpu[i]);
    std::printf(
        "accounts=%d cards=%zu VmRSS=%.1f MiB VmHWM=%.1f MiB cpu_ms_per_account_cycle=%.3f\n",
        m.accounts, m.cards, m.rssMiB, m.peakMiB, m.cpuPerCycleMs);
  }

  const Measure& one = measures.front();
  bool good = true;
  for (const Measure& m : measures) good = good && m.cards == static_cast<std::size_t>(cards);
  for (std::size_t i = 1; i < measures.size(); ++i) {
    const Measure& m = measures[i];
    const double perAccount = (m.rssMiB - one.rssMiB) / (m.accounts - 1);
    std::printf("MiB per account after the first, %d accounts: %.2f (at most %.0f)\n", m.accounts,
                perAccount, kMostMiBPerAccount);
    good = good && perAccount <= kMostMiBPerAccount;
  }
  const double ratio = measures.back().cpuPerCycleMs / one.cpuPerCycleMs;
  std::printf("ratio=%.3f (CPU per account per cycle, %d accounts over 1; at most %.1f)\n", ratio,
              kMostAccounts, kMostRatio);
  good = good && ratio <= kMostRatio;
  return MeasureRuns(baseUrl, VANDRI_CLI_PATH) && good ? 0 : 2;
}
