#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace vandri::bench {

// What `vandri-cli run` holds once every one of its accounts has played its first cycle and
// the program rests in the pause before the next.
struct RunFigures {
  std::size_t accounts = 0;
  double residentMiB = 0;  // VmRSS
  double peakMiB = 0;      // VmHWM
  std::size_t threads = 0;
  std::size_t descriptors = 0;
  bool everyAccountPlayed = false;
};

// Runs `cli` (vandri-cli) with `accounts` (QQ number, password), each collecting one set, in a
// data folder of its own against the practice server at `baseUrl`, without a terminal, and
// measures it; then ends it with Ctrl-C.
RunFigures MeasureRun(const std::string& cli, const std::string& baseUrl,
                      const std::vector<std::pair<std::string, std::string>>& accounts);

}  // namespace vandri::bench
