// vandri-cli settings, run and plan against the practice server: the terminal saves and plays
// only card settings that the window's dialogs would take, and a damaged file has a way out.
#include <gtest/gtest.h>

#include <algorithm>

#include "cli/ChildProgram.h"
#include "core/session/AtomicFile.h"
#include "support/TempFolder.h"

namespace vandri::test {
namespace {

struct Outcome {
  std::optional<int> status;
  std::string seen;  // standard output and error together
};

class SettingsCommand : public ::testing::Test {
 protected:
  SettingsCommand() {
    server = std::make_unique<sim::SimServer>(sim::SimOptions{});
    server->Start();
    PrepareAccount(folder.path(), *server, "10001");
    WritePageSettings(folder.path());  // without a terminal no account starts without the page
  }

  Outcome Run(std::vector<std::string> args, const std::string& input = "") {
    args.insert(args.begin(), {VANDRI_CLI_PATH, "--home", folder.path().string()});
    ServiceChild child(args);
    EXPECT_TRUE(child.Started());
    if (!input.empty()) child.Write(input);
    child.CloseInput();
    child.ReadUntil([](const std::string&) { return false; }, std::chrono::seconds(10));
    Outcome outcome{child.Wait(std::chrono::seconds(10)), child.Seen()};
    return outcome;
  }
  bool Sent(const std::string& path) const {
    const auto journal = server->Journal();
    return std::any_of(journal.begin(), journal.end(),
                       [&](const sim::JournalEntry& e) { return e.path == path; });
  }
  static std::filesystem::path Kept(const std::filesystem::path& file, const char* suffix) {
    std::filesystem::path kept = file;
    kept += suffix;
    return kept;
  }

  std::unique_ptr<sim::SimServer> server;
  TempFolder folder;
  SettingsFiles files{folder.path()};
};

// In the practice world set 11 has gifts 1 and 2, set 12 gifts 2 and 3; a new account is in
// two-set mode.
TEST_F(SettingsCommand, SavesOnlyTheSetsTheDialogWouldTakeAndNamesTheKeyItRefuses) {
  const struct {
    std::vector<std::string> args;
    const char* said;  // null: saved
  } cases[] = {
      {{"--save"}, "vandri-cli: card_theme_0=0: 请选择第一套卡的风格。"},
      // The example the README gave before: the second set is missing in two-set mode.
      {{"--save", "--set", "card_theme_0=11", "--set", "card_gift_0=1"},
       "vandri-cli: card_theme_1=0: 请选择第二套卡的风格。"},
      {{"--set", "CheckTwoCard=False", "--set", "card_theme_0=99", "--set", "card_gift_0=1"},
       "vandri-cli: card_theme_0=99: 第一套卡的风格不在卡片目录中。"},
      {{"--set", "CheckTwoCard=False", "--set", "card_theme_0=11", "--set", "card_gift_0=3"},
       "vandri-cli: card_gift_0=3: 第一套卡的礼物不是这套卡的礼物。"},
      {{"--set", "card_theme_0=11", "--set", "card_gift_0=1", "--set", "card_theme_1=11", "--set",
        "card_gift_1=2"},
       "vandri-cli: card_theme_1=11: 第二套卡不能与第一套卡相同。"},
      // One set: the second is the first, and one named apart is not dropped without a word.
      {{"--set", "CheckTwoCard=False", "--set", "card_theme_0=11", "--set", "card_gift_0=1",
        "--set", "card_theme_1=12", "--set", "card_gift_1=2"},
       "vandri-cli: card_theme_1=12: 单卡模式下第二套卡就是第一套卡"},
      {{"--save", "--set", "CardNumMax=20"}, "CardNumMax does not take \"20\": it takes 2 to 15"},
      // The README's example and the demo's line of scripts/run.
      {{"--save", "--set", "CheckTwoCard=False", "--set", "card_theme_0=11", "--set",
        "card_gift_0=1"},
       nullptr},
      {{"--save", "--set", "card_theme_0=11", "--set", "card_gift_0=1", "--set", "card_theme_1=12",
        "--set", "card_gift_1=2", "--set", "CheckTwoCard=True", "--set", "Friend_0=20001", "--set",
        "Friend_1=20002"},
       nullptr},
  };
  int account = 20000;
  for (const auto& c : cases) {
    const std::string qq = std::to_string(++account);
    std::string line;
    for (const std::string& arg : c.args) line += " " + arg;
    SCOPED_TRACE(line);
    std::vector<std::string> args = {"settings", qq};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome outcome = Run(args);
    if (c.said != nullptr) {
      EXPECT_EQ(outcome.status, 1) << outcome.seen;
      EXPECT_NE(outcome.seen.find(c.said), std::string::npos) << outcome.seen;
      EXPECT_FALSE(std::filesystem::exists(files.CardSetPath(qq).parent_path()));
      continue;
    }
    EXPECT_EQ(outcome.status, 0) << outcome.seen;
    ASSERT_TRUE(files.CardSetReady(qq));
    TCardSet saved;
    files.LoadCardSet(qq, saved);
    EXPECT_EQ(saved.firstTheme, 11);
    EXPECT_EQ(saved.secondTheme, saved.twoSets ? 12 : 11);  // one set: saved as both
    EXPECT_EQ(saved.secondGift, saved.twoSets ? 2 : 1);
  }
}

// A damaged card.xml stops every command that reads it, with the one that starts it again;
// --reset keeps it beside under a name of its own, and a later damage is kept apart from it.
TEST_F(SettingsCommand, ADamagedFileIsKeptAsideOnlyByResetAndNoDamageOverwritesAnother) {
  const std::filesystem::path card = files.CardSetPath("10001");
  const std::string before = ReadWholeFile(files.CardNumPath("10001"));
  const std::string damage = "<CardSet><CheckRead>Tr";
  WriteFileAtomically(card, damage);
  const std::string said = "设置文件" + card.string() + "已损坏，读不出其中的设置。";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"settings", "10001"},
        std::vector<std::string>{"settings", "10001", "--save", "--set", "CardMax=5"},
        std::vector<std::string>{"plan", "10001", "--password-stdin"},
        std::vector<std::string>{"run", "10001", "--password-stdin"}}) {
    SCOPED_TRACE(args.front());
    const Outcome outcome = Run(args, "vandri01\n");
    EXPECT_EQ(outcome.status, 1) << outcome.seen;
    EXPECT_NE(outcome.seen.find(said), std::string::npos) << outcome.seen;
    EXPECT_NE(outcome.seen.find("vandri-cli settings 10001 --reset"), std::string::npos);
    EXPECT_EQ(outcome.seen.find("offset"), std::string::npos) << "the parser's own text";
    EXPECT_EQ(ReadWholeFile(card), damage);
    EXPECT_EQ(ReadWholeFile(files.CardNumPath("10001")), before);
  }
  EXPECT_FALSE(Sent("/login"));

  Outcome outcome = Run({"settings", "10001", "--reset"});
  EXPECT_EQ(outcome.status, 0) << outcome.seen;
  EXPECT_NE(outcome.seen.find(Kept(card, ".damaged").string()), std::string::npos);
  EXPECT_EQ(ReadWholeFile(Kept(card, ".damaged")), damage);
  EXPECT_FALSE(std::filesystem::exists(card));  // the account is as a new one
  EXPECT_EQ(ReadWholeFile(files.CardNumPath("10001")), before);

  const std::string second = "<CardSet></Card>";
  WriteFileAtomically(card, second);
  outcome = Run({"settings", "10001", "--reset", "--set", "CheckTwoCard=False", "--set",
                 "card_theme_0=12", "--set", "card_gift_0=2"});
  EXPECT_EQ(outcome.status, 0) << outcome.seen;
  EXPECT_EQ(ReadWholeFile(Kept(card, ".damaged")), damage);
  EXPECT_EQ(ReadWholeFile(Kept(card, ".damaged-2")), second);
  TCardSet saved;
  files.LoadCardSet("10001", saved);
  EXPECT_EQ(saved.firstTheme, 12);
}

// Sets saved by an older build or by hand, that the dialog would refuse, are not played: the
// account stops before it signs in, with the command that mends it.
TEST_F(SettingsCommand, RunAndPlanRefuseSetsThatWouldNotPassNamingTheCommandThatMendsThem) {
  const struct {
    int theme;
    const char* said;
  } cases[] = {
      {0, ": card_theme_0: 请选择第一套卡的风格。"},
      {99, ": card_theme_0: 第一套卡的风格不在卡片目录中。"},
  };
  const std::string card = files.CardSetPath("10001").string();
  for (const auto& c : cases) {
    TCardSet sets = NewCardSet();
    sets.twoSets = false;
    sets.firstTheme = sets.secondTheme = c.theme;
    sets.firstGift = sets.secondGift = 1;
    files.SaveCardSet("10001", sets);
    for (const char* command : {"plan", "run"}) {
      SCOPED_TRACE(std::string(command) + " " + std::to_string(c.theme));
      const Outcome outcome = Run({command, "10001", "--password-stdin"}, "vandri01\n");
      EXPECT_EQ(outcome.status, 1) << outcome.seen;
      EXPECT_NE(outcome.seen.find(card + c.said), std::string::npos) << outcome.seen;
      EXPECT_NE(outcome.seen.find("vandri-cli settings 10001 --save --set card_theme_0=ID"),
                std::string::npos)
          << outcome.seen;
    }
  }
  EXPECT_FALSE(Sent("/login"));
  EXPECT_FALSE(Sent("/cgi-bin/card_collection_add"));
}

}  // namespace
}  // namespace vandri::test
