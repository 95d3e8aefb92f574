// Cost of the small helpers that run for every answer and every log line.
#include <benchmark/benchmark.h>

#include <string>

#include "core/session/Charset.h"
#include "core/session/BeijingTime.h"
#include "core/session/Entities.h"
#include "core/session/QQDigest.h"
#include "core/session/Regex.h"

namespace {

// The text is `range` bytes of 'x', so SetBytesProcessed can report throughput at both 32 and 4096
// bytes.
void BM_Md5Hex(benchmark::State& state) {
  const std::string text(static_cast<std::size_t>(state.range(0)), 'x');
  for (auto _ : state) benchmark::DoNotOptimize(vandri::Md5Hex(text));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Md5Hex)->Arg(32)->Arg(4096);

void BM_QQPassDigest(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(vandri::QQPassDigest("password123"));
}
BENCHMARK(BM_QQPassDigest);

void BM_DecodeEntities(benchmark::State& state) {
  // Numeric entities, named ones and plain text together, so each decoding path is taken.
  const std::string message = "&#25105;&#30340;&#21345;&#29255; &amp; &lt;friend&gt; nick";
  for (auto _ : state) benchmark::DoNotOptimize(vandri::DecodeEntities(message));
}
BENCHMARK(BM_DecodeEntities);

void BM_FormatStamp(benchmark::State& state) {
  // The second moves on by one each iteration, so every call formats a different stamp rather than
  // the same one again.
  std::int64_t second = 1'700'000'000;
  for (auto _ : state) {
    benchmark::DoNotOptimize(vandri::FormatStamp(vandri::UnixToBeijing(second++)));
  }
}
BENCHMARK(BM_FormatStamp);

void BM_CutToGbkBytes(benchmark::State& state) {
  // A card name of Chinese characters, longer than the 40 bytes a name may take.
  std::string name;
  // Thirty three-byte UTF-8 sequences make 90 bytes, so the cut always has work to do.
  for (int i = 0; i < 30; ++i) name += "\xE9\xAD\x94";
  for (auto _ : state) benchmark::DoNotOptimize(vandri::CutToGbkBytes(name, 40));
}
BENCHMARK(BM_CutToGbkBytes);

void BM_RecipePattern(benchmark::State& state) {
  // The pattern is compiled once, outside the loop, so only FirstMatch is timed.
  const vandri::Regex recipe("(\\d+)\\,(\\d+)\\,(\\d+)");
  for (auto _ : state) benchmark::DoNotOptimize(recipe.FirstMatch("1021,1022,1023"));
}
BENCHMARK(BM_RecipePattern);

}  // namespace
