// vandri-sim: the practice server on its own, for a demo or for tests outside the process.
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "SimServer.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void OnSignal(int) {
  stopRequested = 1;
}

constexpr const char* kUsage =
    "Usage: vandri-sim [--port N] [--seed S] [--world FILE] [--time-scale X]\n"
    "  --port N        listen on 127.0.0.1:N (default 8780)\n"
    "  --seed S        the seed of the generated world (default 1)\n"
    "  --world FILE    take themes, cards and recipes from a card_info.xml file\n"
    "  --time-scale X  refining takes X times the catalogue's time (default 0.02)\n";

}  // namespace

int main(int argc, char** argv) {
  sim::SimOptions options;
  options.port = 8780;
  options.refineTimeScale = 0.02;  // an hour of refining becomes 72 seconds
  try {
    for (int i = 1; i < argc; ++i) {
      const std::string arg = argv[i];
      auto value = [&]() -> std::string {
        if (i + 1 >= argc) throw std::invalid_argument(arg + " needs a value");
        return argv[++i];
      };
      if (arg == "--port") {
        options.port = std::stoi(value());
      } else if (arg == "--seed") {
        options.seed = std::stoull(value());
      } else if (arg == "--world") {
        const std::string path = value();
        std::ifstream in(path, std::ios::binary);
        if (!in) throw std::invalid_argument("cannot read " + path);
        std::ostringstream text;
        text << in.rdbuf();
        options.catalogueXml = text.str();
      } else if (arg == "--time-scale") {
        options.refineTimeScale = std::stod(value());
      } else if (arg == "--help" || arg == "-h") {
        std::cout << kUsage;
        return 0;
      } else {
        throw std::invalid_argument("unknown option " + arg);
      }
    }
    sim::SimServer server(options);
    server.Start();
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::cout << "vandri-sim listening on " << server.BaseUrl() << "\n";
    server.WithWorld([](sim::World& world) {
      for (const auto& [qq, account] : world.accounts)
        std::cout << qq << " " << account.password << "\n";
      return 0;
    });
    std::cout.flush();
    while (!stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    server.Stop();
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "vandri-sim: " << e.what() << "\n" << kUsage;
    return 1;
  }
}
