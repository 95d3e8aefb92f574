// vandri-cli plan against the practice server: the reads of a start, the plan they give, and no
// action sent.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "cli/ChildProgram.h"
#include "core/engine/CyclePlan.h"
#include "support/EngineHarness.h"

namespace vandri::test {
namespace {

// Every request a start reads with; anything else would change the game.
const std::set<std::string> kReads = {
    "/check",
    "/login",
    "/card/mk/props.xml",
    "/card/mk/card_info.xml",
    "/card/gift.xml",
    "/cgi-bin/card_user_list",
    "/cgi-bin/card_user_mainpage",
    "/cgi-bin/card_market_npc_exchange_read",
};

// Fixture for the plan command, on the practice server. Its child program and its in-process
// engine read the same saved account and card settings, so their plans can be compared.
class PlanCommand : public EngineHarness {
 protected:
  // One card set is saved before any run: both themes 11, both gifts 1, a single set, first friend
  // 20001. Both the child and PlanOfTheReads then plan from these values.
  PlanCommand() {
    PrepareAccount(folder.path(), *server);
    TCardSet sets = settings.CardSet();
    sets.firstTheme = sets.secondTheme = 11;
    sets.firstGift = sets.secondGift = 1;
    sets.twoSets = false;
    sets.firstFriend = "20001";
    settings.SaveCardSet(sets);
  }

  // What `vandri-cli plan 10001` prints on its standard output (its log lines are left out).
  std::string Run(const std::vector<std::string>& extra) {
    // The shell execs "$@" with "sh" as $0, so vandri-cli replaces it with standard error sent to
    // /dev/null. Seen() then holds only standard output.
    std::vector<std::string> args = {"/bin/sh",
                                     "-c",
                                     "exec \"$@\" 2>/dev/null",
                                     "sh",
                                     VANDRI_CLI_PATH,
                                     "--home",
                                     folder.path().string(),
                                     "plan",
                                     "10001",
                                     "--password-stdin"};
    args.insert(args.end(), extra.begin(), extra.end());
    ServiceChild child(args);
    EXPECT_TRUE(child.Started());
    child.Write("vandri01\n");
    child.CloseInput();
    // The predicate never holds, so this reads until the output ends or 20 seconds pass. Only then
    // does it wait for the exit status.
    child.ReadUntil([](const std::string&) { return false; }, std::chrono::seconds(20));
    EXPECT_EQ(child.Wait(std::chrono::seconds(5)), 0) << child.Seen();
    return child.Seen();
  }

  // The plan an engine of the same reads gives, in process.
  CyclePlan PlanOfTheReads() {
    // kReadsOnly makes the engine stop after its reads. The snapshot it leaves, the saved settings
    // and the clock's Beijing time give the plan the child should print.
    Engine engine(Context(), "10001", cookie, EngineRun::kReadsOnly);
    host.Attach(engine);
    engine.Launch();
    host.WaitForStopped();
    engine.Quit();
    return PlanFromSnapshot(*host.Snapshot(), settings.CardSet(), settings.CardNum(),
                            clock.BeijingNow());
  }
};

TEST_F(PlanCommand, PrintsThePlanOfTheReadsAndSendsNoAction) {
  // The journal is cleared first, so `sent` holds only the child's requests. The in-process engine
  // runs after `sent` is collected and adds nothing to it.
  server->ClearJournal();
  const std::string text = Run({});
  std::set<std::string> sent;
  for (const auto& entry : server->Journal()) sent.insert(entry.path);
  // A path outside kReads would be an action sent to the game. The main page and the card
  // catalogue must also have been read.
  for (const std::string& path : sent) EXPECT_TRUE(kReads.contains(path)) << path;
  for (const char* read : {"/cgi-bin/card_user_mainpage", "/card/mk/card_info.xml"})
    EXPECT_TRUE(sent.contains(read)) << read;

  const CyclePlan expected = PlanOfTheReads();
  ASSERT_FALSE(expected.actions.empty());
  // The plain text is a first line beginning with the next cycle's time, then one numbered line
  // per action. For example, two actions give "1. …\n2. …\n".
  std::string lines = "";
  for (std::size_t i = 0; i < expected.actions.size(); ++i)
    lines += std::to_string(i + 1) + ". " + expected.actions[i].Text() + "\n";
  EXPECT_TRUE(text.starts_with("下一轮执行时间：")) << text;
  EXPECT_EQ(text.substr(text.find('\n') + 1), lines);

  // The --json form holds the same actions, with their steps numbered from 1.
  const nlohmann::json json = nlohmann::json::parse(Run({"--json"}));
  EXPECT_EQ(json.at("account"), "10001");
  ASSERT_EQ(json.at("actions").size(), expected.actions.size());
  for (std::size_t i = 0; i < expected.actions.size(); ++i) {
    const nlohmann::json& a = json.at("actions")[i];
    const PlannedAction& want = expected.actions[i];
    EXPECT_EQ(a.at("step"), i + 1);
    EXPECT_EQ(a.at("kind"), KindName(want.kind));
    EXPECT_EQ(a.at("cardId"), want.cardId);
    EXPECT_EQ(a.at("card"), want.cardName);
    EXPECT_EQ(a.at("text"), want.Text());
    EXPECT_EQ(a.at("waitsForAnswer"), want.waitsForAnswer);
  }
}

}  // namespace
}  // namespace vandri::test
