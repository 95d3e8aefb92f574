// A game request through the request channel against the practice server, against a bare
// libcurl POST of the same body to the same script, interleaved in one run.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "BenchTools.h"
#include "core/session/Compressor.h"
#include "core/session/GameRequest.h"
#include "core/session/HttpClient.h"

namespace {

using vandri::bench::Median;

// libcurl's write callback: it appends each piece of the answer to the std::string given as
// CURLOPT_WRITEDATA and returns the full size * count, since a smaller return would make libcurl
// abort the transfer.
std::size_t Collect(char* data, std::size_t size, std::size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

// Each call makes and frees its own easy handle, so the bare POST also pays for a new connection,
// as the game request does with its fresh HttpClient.
std::string BarePost(const std::string& url, const std::string& cookie, const std::string& body) {
  std::string answer;
  CURL* curl = curl_easy_init();
  curl_slist* headers = curl_slist_append(nullptr, ("Cookie: " + cookie).c_str());
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  // libcurl keeps only the pointer to the body, so `body` must outlive curl_easy_perform;
  // CURLOPT_POSTFIELDS alone makes the request a POST.
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
  curl_easy_perform(curl);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return answer;
}

// "ratio" is the median request over the median bare one.
void BM_GameRequestRatio(benchmark::State& state) {
  vandri::bench::PracticeGame practice;
  // The binding takes the practice game's four members in declaration order, so the names must
  // follow that order.
  auto& [server, cookie, channel, compressor] = practice;
  const std::vector<std::string> items{"code=", "uin=10001"};
  const std::string url = server.BaseUrl() + "/cgi-bin/card_user_mainpage";
  std::vector<double> game, bare;
  for (auto _ : state) {
    // Both requests run in the same iteration, so each pair meets the same machine and server
    // state.
    auto start = std::chrono::steady_clock::now();
    {
      // The client lives inside the timed block, so its setup and teardown count toward the game
      // request's time.
      vandri::HttpClient client;
      vandri::PrepareRequest(client, cookie, channel, compressor);
      benchmark::DoNotOptimize(vandri::GamePost(client, channel, "card_user_mainpage", items));
    }
    game.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(BarePost(url, cookie, vandri::JoinItems(items)));
    bare.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  server.Stop();
  state.counters["game_us"] = Median(game) * 1e6;
  state.counters["bare_us"] = Median(bare) * 1e6;
  state.counters["ratio"] = Median(game) / Median(bare);
}
BENCHMARK(BM_GameRequestRatio)->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace
