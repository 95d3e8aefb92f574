#include <gtest/gtest.h>

#include <map>

#include "core/settings/DataFolder.h"

namespace vandri {
namespace {

EnvLookup FakeEnv(std::map<std::string, std::string> values) {
  return [values](const char* name) -> std::optional<std::string> {
    const auto it = values.find(name);
    return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
  };
}

TEST(DataFolder, ChoosesHomeOptionThenVandriHomeThenXdg) {
  const auto all = FakeEnv({{"VANDRI_HOME", "/v"}, {"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}});
  EXPECT_EQ(ResolveDataFolder(std::string("/opt"), all), "/opt");
  EXPECT_EQ(ResolveDataFolder(std::nullopt, all), "/v");
  EXPECT_EQ(ResolveDataFolder(std::nullopt, FakeEnv({{"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}})),
            "/x/vandri");
  EXPECT_EQ(ResolveDataFolder(std::nullopt, FakeEnv({{"HOME", "/h"}})), "/h/.local/share/vandri");
  // Empty values and a relative XDG_DATA_HOME do not count.
  EXPECT_EQ(
      ResolveDataFolder(std::string(""),
                        FakeEnv({{"VANDRI_HOME", ""}, {"XDG_DATA_HOME", "rel"}, {"HOME", "/h"}})),
      "/h/.local/share/vandri");
  EXPECT_THROW(ResolveDataFolder(std::nullopt, FakeEnv({})), std::runtime_error);
}

}  // namespace
}  // namespace vandri
