// vandri-sim: the practice server on its own, for a demo or for tests outside the process.
#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "SimServer.h"

namespace {

// Set only by the signal handler and read by the main loop; volatile sig_atomic_t is the type a
// handler may write.
volatile std::sig_atomic_t stopRequested = 0;

void OnSignal(int) {
  stopRequested = 1;
}

}  // namespace

int main(int argc, char** argv) {
  sim::SimOptions options;
  options.port = 8780;
  options.refineTimeScale = 0.02;  // an hour of refining becomes 72 seconds
  std::string worldFile;
  // The shape is parsed as its name and mapped back to the enum after parsing.
  std::string shape = sim::ShapeName(options.shape);
  CLI::App app(
      "vandri-sim: the practice server of Vandri, every host role of the game on one "
      "loopback port. It prints its demo accounts and their passwords.",
      "vandri-sim");
  app.set_version_flag("--version", std::string("vandri-sim ") + VANDRI_SIM_VERSION,
                       "show the program's version");
  app.add_option("--port", options.port, "listen on 127.0.0.1:N (default 8780)")
      ->option_text("N")
      ->check(CLI::Range(0, 65535));
  app.add_option("--seed", options.seed, "the seed of the generated world (default 1)")
      ->option_text("S");
  app.add_option("--accounts", options.accounts,
                 "make N demo accounts, 10001 upwards, each a friend of the others (default 2)")
      ->option_text("N")
      ->check(CLI::Range(1, sim::kMostDemoAccounts));
  app.add_option("--world", worldFile, "take themes, cards and recipes from a card_info.xml file")
      ->option_text("FILE")
      ->check(CLI::ExistingFile);
  app.add_option("--time-scale", options.refineTimeScale,
                 "refining takes X times the catalogue's time (default 0.02)")
      ->option_text("X")
      ->check(CLI::PositiveNumber);
  app.add_option("--shape", shape,
                 "write the game's XML answers and files in this shape: plain (default) or "
                 "varied (other root and element names, shuffled and extra attributes, blanks, "
                 "single quotes, no declaration)")
      ->option_text("NAME")
      ->check(CLI::IsMember(sim::ShapeNames()));
  // On --help, --version or a bad option, the macro returns from main with CLI11's exit code, so
  // nothing below runs.
  CLI11_PARSE(app, argc, argv);
  // IsMember has already limited the name to ShapeNames, so ShapeByName finds it.
  options.shape = *sim::ShapeByName(shape);
  try {
    if (!worldFile.empty()) {
      // Reads the whole file as raw bytes; the server parses it, so a malformed catalogue surfaces
      // as an exception from the server and exits with 1.
      std::ifstream in(worldFile, std::ios::binary);
      if (!in) throw std::invalid_argument("cannot read " + worldFile);
      std::ostringstream text;
      text << in.rdbuf();
      options.catalogueXml = text.str();
    }
    sim::SimServer server(options);
    server.Start();
    // The handlers are installed after Start, so a signal during start-up still takes its default
    // action.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::cout << "vandri-sim listening on " << server.BaseUrl() << "\n";
    // Prints each account number and its password, one per line, in the account map's order, that
    // is sorted by QQ string.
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
    std::cerr << "vandri-sim: " << e.what() << "\n";
    return 1;
  }
}
