#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "core/session/ChannelOptions.h"
#include "core/session/Compressor.h"
#include "sim/SimServer.h"

namespace vandri::bench {

// The middle of a run's timings; 0 for none.
inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

// The practice world of the engine tests (seed 7, answers uncompressed) on a loopback port, with
// player 10001 signed in and the game's hosts pointed at it.
struct PracticeGame {
  explicit PracticeGame(sim::AnswerShape shape = sim::AnswerShape::kPlain)
      : server(Options(shape)) {
    server.Start();
    cookie = server.OpenSession("10001");
    channel.hosts.gameCgiHost = channel.hosts.staticCatalogueHost = server.BaseUrl();
  }

  static sim::SimOptions Options(sim::AnswerShape shape) {
    sim::SimOptions options;
    options.shape = shape;
    options.seed = 7;
    options.compression = sim::Compression::kNone;
    return options;
  }

  sim::SimServer server;
  std::string cookie;
  ChannelOptions channel;
  const Compressor compressor;
};

}  // namespace vandri::bench
