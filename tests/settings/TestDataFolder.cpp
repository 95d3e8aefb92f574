/*
 * Checks how the data folder is chosen and what opening it does to modes. ResolveDataFolder takes
 * the option, then VANDRI_HOME, then XDG_DATA_HOME with vandri appended, then HOME with
 * .local/share/vandri. It skips empty values and a relative XDG path, and throws when nothing
 * applies. OpenDataFolder creates the folder as 0700 when it is missing, narrows the program's own
 * subfolders and files to 0700 and 0600, and leaves other content as it finds it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "core/settings/DataFolder.h"
#include "support/FileModes.h"
#include "support/TempFolder.h"

namespace vandri {
namespace {

// The map is copied into the lambda, so a test never reads the real environment and a name not in
// the map reads as unset.
EnvLookup FakeEnv(std::map<std::string, std::string> values) {
  return [values](const char* name) -> std::optional<std::string> {
    const auto it = values.find(name);
    return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
  };
}

TEST(DataFolder, ChoosesHomeOptionThenVandriHomeThenXdg) {
  const auto all = FakeEnv({{"VANDRI_HOME", "/v"}, {"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}});
  // The option wins even with every variable set, while an empty option is ignored, as the last
  // case shows.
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
  // With nothing set, not even HOME, resolution throws std::runtime_error.
  EXPECT_THROW(ResolveDataFolder(std::nullopt, FakeEnv({})), std::runtime_error);
}

// What older versions left open to everyone is the user's alone once the program opens the
// folder; what the user keeps there besides is left as it is.
TEST(DataFolder, OpeningItTakesBackTheAccountsFilesOlderVersionsLeftOpen) {
  // Under this umask, created folders get 0755 and files 0644: the modes the assertions below
  // expect to change or to stay.
  const UsualUmask umask;
  TempFolder home;
  const auto folder = home.path() / "vandri";
  for (const char* sub : {"card/10001", "Vd", "practice/card/10002", "mine"}) {
    std::filesystem::create_directories(folder / sub);
  }
  const char* files[] = {"card/10001/ledger.sqlite", "card/10001/ledger.sqlite-wal",
                         "card/10001/vandri.1.log", "practice/card/10002/vandri.log",
                         "Vd/10001.xml"};
  for (const char* file : files) std::ofstream(folder / file) << "x";
  std::ofstream(folder / "mine" / "notes.txt") << "x";

  OpenDataFolder(folder);
  // The empty entry checks the data folder itself; mine and its notes.txt are not among the
  // program's names and keep 0755 and 0644.
  for (const char* sub : {"", "card", "card/10001", "Vd", "practice", "practice/card/10002"}) {
    EXPECT_EQ(ModeOf(folder / sub), 0700) << sub;
  }
  for (const char* file : files) EXPECT_EQ(ModeOf(folder / file), 0600) << file;
  EXPECT_EQ(ModeOf(folder / "mine"), 0755);
  EXPECT_EQ(ModeOf(folder / "mine" / "notes.txt"), 0644);

  const auto fresh = home.path() / "new" / "vandri";
  OpenDataFolder(fresh);
  EXPECT_EQ(ModeOf(fresh), 0700);
}

}  // namespace
}  // namespace vandri
