// The themes command against the practice server: every set a player collects, each with the
// gifts the maker's list offers for it.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "core/session/AtomicFile.h"
#include "core/settings/HostSettings.h"
#include "support/EngineHarness.h"

namespace vandri::cli {
namespace {

// What the command wrote to the standard output.
std::string Output(const CliOptions& options, int& status) {
  std::ostringstream out;
  std::streambuf* const before = std::cout.rdbuf(out.rdbuf());
  status = ThemesCommand(options);
  std::cout.rdbuf(before);
  return out.str();
}

class ThemesCommandTest : public test::EngineHarness {};

TEST_F(ThemesCommandTest, EachCollectedSetWithTheGiftsTheListHasForIt) {
  WriteFileAtomically(HostSettingsPath(folder.path()), HostSettingsJson(Channel().hosts));
  // The sets and their gift lines as the practice world has them; a pair whose gift is not in
  // the list (the world has one) is not offered.
  const auto expected = server->WithWorld([](sim::World& world) {
    const sim::Catalogue& c = world.catalogue;
    std::vector<std::pair<std::string, std::vector<std::string>>> sets;
    for (const sim::Theme& theme : c.themes) {
      if (theme.type == 5) continue;
      std::vector<std::string> gifts;
      for (const sim::ThemeGift& pair : c.themeGifts) {
        if (pair.themeId != theme.id) continue;
        for (const sim::Gift& gift : c.gifts) {
          if (gift.id != pair.giftId) continue;
          gifts.push_back("    card_gift=" + std::to_string(gift.id) + "  " + gift.name + "[" +
                          std::to_string(gift.qqshow) + "]");
        }
      }
      sets.emplace_back("card_theme=" + std::to_string(theme.id) + "  ", std::move(gifts));
    }
    return sets;
  });
  CliOptions options;
  options.command = "themes";
  options.home = folder.path().string();
  options.gifts = true;
  int status = -1;
  std::istringstream lines(Output(options, status));
  EXPECT_EQ(status, 0);

  std::vector<std::pair<std::string, std::vector<std::string>>> shown;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("card_theme=")) {
      shown.emplace_back(line.substr(0, line.find("  ") + 2), std::vector<std::string>{});
    } else {
      ASSERT_FALSE(shown.empty()) << line;
      shown.back().second.push_back(line);
    }
  }
  EXPECT_EQ(shown, expected);
}

}  // namespace
}  // namespace vandri::cli
