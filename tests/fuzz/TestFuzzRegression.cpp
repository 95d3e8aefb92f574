#include <gtest/gtest.h>

#include <chrono>

#include "fuzz/FuzzData.h"
#include "fuzz/FuzzRegistry.h"
#include "fuzz/PeakMemory.h"

namespace vandri::fuzz {
namespace {

// Any input is read or refused at once, in little memory: a generous bound for what takes
// microseconds, far below what the quadratic and unbounded readers once took.
constexpr auto kTimeBound = std::chrono::milliseconds(100);
constexpr std::size_t kMemoryBound = 20 * 1024 * 1024;

TEST(FuzzRegression, EveryTargetHasASeedCorpus) {
  for (const auto& [name, entry] : Targets()) {
    EXPECT_FALSE(FilesIn(CorpusFolder(name)).empty()) << name;
  }
}

// Each seed and each input that once broke a reader goes through the fuzz entry point again, so
// that a returning fault fails here (and under the sanitizers of the asan preset) without
// libFuzzer.
TEST(FuzzRegression, CorporaAndReproducersReadQuicklyInBoundedMemory) {
  for (const auto& [name, entry] : Targets()) {
    std::vector<std::filesystem::path> files = FilesIn(CorpusFolder(name));
    for (auto& file : FilesIn(ReproducerFolder(name))) files.push_back(std::move(file));
    for (const auto& file : files) {
      const std::string bytes = ReadBytes(file);
      ResetPeakMemory();
      const auto start = std::chrono::steady_clock::now();
      entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
      const auto took = std::chrono::steady_clock::now() - start;
      EXPECT_LT(took, kTimeBound) << name << ": " << file.filename();
      EXPECT_LT(PeakMemorySinceReset(), kMemoryBound) << name << ": " << file.filename();
    }
  }
}

}  // namespace
}  // namespace vandri::fuzz
