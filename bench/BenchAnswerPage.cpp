// The answer page on loopback: requests a second for the phone's GET over one kept-alive
// connection, with and without 200 strangers' connections held open against it (from 25
// addresses of the loopback range, or from the phone's own), and the program's resident size
// with them open.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "BenchTools.h"
#include "core/remote/RemoteAnswers.h"
#include "support/Strangers.h"

namespace {

using vandri::bench::Median;
using Steady = std::chrono::steady_clock;

// The page on loopback with a question open, and the phone's kept-alive connection to it.
struct OpenPage {
  OpenPage() {
    page.Start(vandri::AnswerPageOptions{});
    const std::string link = page.VerificationNeeded(
        vandri::VerificationRequest{1, "[魔卡]获取主人信息需要输入验证码。", {"picture", ""}});
    path = link.substr(link.find("/q/"));
    phone = std::make_unique<httplib::Client>("127.0.0.1", page.Port());
    phone->set_keep_alive(true);
  }
  bool Get() { return static_cast<bool>(phone->Get(path.c_str())); }

  vandri::VirtualClock clock{1'700'000'000'000};
  vandri::RemoteAnswers page{clock, [](vandri::EngineCommand) {},
                             [](std::uint64_t) { return std::vector<vandri::LogEntry>{}; },
                             [](const std::string&) {}};
  std::string path;
  std::unique_ptr<httplib::Client> phone;
};

// "ratio" is the median GET with 200 strangers' connections open over the median GET without.
void BM_AnswerPageRatio(benchmark::State& state) {
  OpenPage open;
  const std::size_t before = vandri::test::ResidentKb();
  std::size_t withStrangersKb = 0;
  std::vector<double> alone, crowded;
  for (auto _ : state) {
    auto asked = Steady::now();
    benchmark::DoNotOptimize(open.Get());
    alone.push_back(std::chrono::duration<double>(Steady::now() - asked).count());

    vandri::test::Strangers strangers;
    for (int a = 0; a < 25; ++a) {
      strangers.Open("127.0.0." + std::to_string(2 + a), open.page.Port(), 8);
    }
    asked = Steady::now();
    benchmark::DoNotOptimize(open.Get());
    crowded.push_back(std::chrono::duration<double>(Steady::now() - asked).count());
    withStrangersKb = std::max(withStrangersKb, vandri::test::ResidentKb());
  }
  const double medianAlone = Median(alone);
  state.counters["alone_ms"] = medianAlone * 1000;
  state.counters["crowded_ms"] = Median(crowded) * 1000;
  state.counters["growth_kb_with_200_connections"] =
      static_cast<double>(withStrangersKb > before ? withStrangersKb - before : 0);
  state.counters["ratio"] = medianAlone > 0 ? Median(crowded) / medianAlone : 0;
}
BENCHMARK(BM_AnswerPageRatio)->Iterations(200)->Unit(benchmark::kMicrosecond);

// The phone's GET on a new connection while strangers hold connections from the phone's own
// address (the same computer, proxy, tunnel or NAT): 200 idle ones, then ten that trickle.
// "ratio" is the slower of the two medians over the median with no strangers.
void BM_AnswerPageOwnAddress(benchmark::State& state) {
  OpenPage open;
  const auto fresh = [&open] {
    httplib::Client phone("127.0.0.1", open.page.Port());
    const auto asked = Steady::now();
    benchmark::DoNotOptimize(static_cast<bool>(phone.Get(open.path.c_str())));
    return std::chrono::duration<double>(Steady::now() - asked).count();
  };
  std::vector<double> alone, idle, trickling;
  for (auto _ : state) {
    alone.push_back(fresh());
    {
      vandri::test::Strangers strangers;
      strangers.Open("127.0.0.1", open.page.Port(), 200);
      idle.push_back(fresh());
    }
    vandri::test::Strangers strangers;
    strangers.Open("127.0.0.1", open.page.Port(), 10);
    strangers.Trickle(std::chrono::milliseconds(0));
    trickling.push_back(fresh());
  }
  const double medianAlone = Median(alone);
  state.counters["alone_ms"] = medianAlone * 1000;
  state.counters["idle_200_ms"] = Median(idle) * 1000;
  state.counters["trickling_10_ms"] = Median(trickling) * 1000;
  state.counters["ratio"] =
      medianAlone > 0 ? std::max(Median(idle), Median(trickling)) / medianAlone : 0;
}
BENCHMARK(BM_AnswerPageOwnAddress)->Iterations(50)->Unit(benchmark::kMicrosecond);

// Back-to-back GETs over one kept-alive connection: the page's own rate on loopback.
void BM_AnswerPageRequests(benchmark::State& state) {
  OpenPage open;
  for (auto _ : state) benchmark::DoNotOptimize(open.Get());
  state.counters["requests_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AnswerPageRequests)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
