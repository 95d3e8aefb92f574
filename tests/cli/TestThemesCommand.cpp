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

// What the command wrote to the standard output, and to the standard error.
std::string Output(const CliOptions& options, int& status, std::string* errors = nullptr) {
  std::ostringstream out;
  std::ostringstream err;
  std::streambuf* const before = std::cout.rdbuf(out.rdbuf());
  std::streambuf* const beforeErr = std::cerr.rdbuf(err.rdbuf());
  status = ThemesCommand(options);
  std::cout.rdbuf(before);
  std::cerr.rdbuf(beforeErr);
  if (errors != nullptr) *errors = err.str();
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

// A host that refuses the connection is named by the address tried and its key in hosts.json.
TEST_F(ThemesCommandTest, AHostThatDoesNotAnswerIsNamedByTheAddressAndItsKey) {
  const std::tuple<std::string HostAddresses::*, const char*, const char*> cases[] = {
      {&HostAddresses::staticCatalogueHost, "staticCatalogueHost", "/card/mk/card_info.xml"},
      {&HostAddresses::makerApiHost, "makerApiHost", "/card/gift.xml"},
  };
  for (const auto& [host, key, path] : cases) {
    SCOPED_TRACE(key);
    HostAddresses hosts = Channel().hosts;
    hosts.*host = "http://127.0.0.1:1";
    WriteFileAtomically(HostSettingsPath(folder.path()), HostSettingsJson(hosts));
    CliOptions options;
    options.command = "themes";
    options.home = folder.path().string();
    options.gifts = true;
    int status = -1;
    std::string errors;
    EXPECT_EQ(Output(options, status, &errors), "");
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(errors.starts_with(std::string("vandri-cli: the catalogues could not be read: "
                                               "http://127.0.0.1:1") +
                                   path + " (hosts.json \"" + key + "\"): "))
        << errors;
  }
}

}  // namespace
}  // namespace vandri::cli
