// The most resident memory of a headless engine that has read a catalogue of N cards (default
// 100 000) and run one cycle against the practice server. The server runs in a child process,
// so that only the engine's memory counts: "VmHWM" is the engine process's own.
//   vandri_peak_rss [cards]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchWorld.h"
#include "ChildServer.h"
#include "HeadlessEngine.h"
#include "sim/SimServer.h"

int main(int argc, char** argv) {
  const int cards = argc > 1 ? std::atoi(argv[1]) : 100000;
  std::size_t served = 0;  // set in the server's process
  const vandri::bench::ChildServer server(
      [cards, &served] {
        sim::SimOptions options;
        options.seed = 7;
        options.catalogueXml =
            vandri::bench::GrownCatalogueXml(cards, vandri::bench::Growth::kGameLike);
        served = options.catalogueXml->size();
        return options;
      },
      [&served](sim::SimServer& world) {
        return world.BaseUrl() + "\n" + world.OpenSession("10001") + "\n" + std::to_string(served) +
               "\n";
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
      cards, bodyBytes.c_str(), run.cards, run.cpuAtCycleEnd.size(), before / 1048576.0,
      peak / 1048576.0, peak < 50L * 1024 * 1024 ? "under" : "NOT under");
  if (run.cards != static_cast<std::size_t>(cards) || run.cpuAtCycleEnd.empty()) return 3;
  return peak < 50L * 1024 * 1024 ? 0 : 2;
}
