#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "core/engine/CatalogueCache.h"
#include "support/EngineHarness.h"
#include "support/LockstepClock.h"

namespace vandri::test {
namespace {

constexpr std::int64_t kStart = EngineRig::kStart;
constexpr int kCycles = 600;  // about two game days of five-minute cycles
const std::vector<std::string> kAccounts = {"10001", "10002", "10003"};
// The catalogue files, which the cache reads for every engine.
const std::vector<std::string> kCataloguePaths = {"/card/mk/props.xml", "/card/mk/card_info.xml",
                                                  "/card/gift.xml"};

std::unique_ptr<sim::SimServer> StartServer(std::function<std::int64_t()> clockMs) {
  sim::SimOptions options;
  options.seed = 7;
  options.accounts = static_cast<int>(kAccounts.size());
  options.clockMs = std::move(clockMs);
  auto server = std::make_unique<sim::SimServer>(options);
  server->Start();
  return server;
}

// One account at the table: its front, settings, session and engine.
struct Seat {
  Seat(sim::SimServer& server, const TempFolder& folder, std::string account)
      : qq(std::move(account)),
        host(server),
        settings(SettingsFiles(folder.path()), qq),
        cookie(server.OpenSession(qq)) {
    // Every account collects the first set with its own boxes and stoves.
    TCardSet sets = settings.CardSet();
    sets.firstTheme = sets.secondTheme = 11;
    sets.firstGift = sets.secondGift = 1;
    sets.twoSets = false;
    settings.SaveCardSet(sets);
    settings.SaveCardNum(settings.CardNum());
  }

  void Open(Clock& clock, const ChannelOptions& channel, CatalogueCache* catalogues) {
    engine = std::make_unique<Engine>(EngineContext{host, clock, settings, channel, catalogues}, qq,
                                      cookie);
    host.Attach(*engine);
  }
  void Start() {
    engine->Launch();
    engine->Post(commands::Start{});
  }

  std::string qq;
  RecordingHost host;
  SettingsStore settings;
  std::string cookie;
  std::unique_ptr<Engine> engine;
};

// Accounts of one program at the practice server: one clock, one data folder, one catalogue
// cache (unless the engines are to read their own), an engine each.
struct Party {
  Party(Clock& clock, std::function<std::int64_t()> nowMs, const std::vector<std::string>& accounts,
        bool shared)
      : server(StartServer(std::move(nowMs))) {
    for (const std::string& qq : accounts) {
      seats.push_back(std::make_unique<Seat>(*server, folder, qq));
      seats.back()->Open(clock, ChannelTo(*server), shared ? &catalogues : nullptr);
    }
  }
  void Start() {
    for (const auto& seat : seats) seat->Start();
  }
  void Quit() {
    for (const auto& seat : seats) seat->engine->Quit();
  }

  std::unique_ptr<sim::SimServer> server;
  TempFolder folder;
  CatalogueCache catalogues;
  std::vector<std::unique_ptr<Seat>> seats;
};

std::string AccountOf(const sim::JournalEntry& entry) {
  for (const auto& [name, value] : entry.headers) {
    if (name != "Cookie") continue;
    const std::size_t at = value.find("uin=o0");
    if (at != std::string::npos) return value.substr(at + 6, value.find(';', at) - at - 6);
  }
  return "";
}

bool IsCatalogue(const sim::JournalEntry& entry) {
  return std::find(kCataloguePaths.begin(), kCataloguePaths.end(), entry.path) !=
         kCataloguePaths.end();
}

struct PlayRecord {
  std::map<std::string, std::vector<std::string>> requests;  // an account's, catalogues aside
  std::map<std::string, int> catalogueReads;                 // by path
  std::map<std::string, std::vector<std::string>> logs;      // texts, by account
};

PlayRecord Collect(const sim::SimServer& server, const std::vector<std::unique_ptr<Seat>>& seats) {
  PlayRecord run;
  for (const sim::JournalEntry& e : server.Journal()) {
    if (IsCatalogue(e)) {
      ++run.catalogueReads[e.path];
    } else {
      run.requests[AccountOf(e)].push_back(e.method + " " + e.path + "?" + e.query + " " + e.body);
    }
  }
  for (const auto& seat : seats) run.logs[seat.get()->qq] = seat->host.Texts();
  return run;
}

// The accounts play `kCycles` cycles each in one process, in step on one virtual clock, with
// one catalogue cache when `shared`.
PlayRecord Play(const std::vector<std::string>& accounts, bool shared) {
  LockstepClock clock(kStart * 1000, static_cast<int>(accounts.size()));
  Party party(
      clock, [&clock] { return clock.VirtualNowMs(); }, accounts, shared);
  for (const auto& seat : party.seats) {
    // It quits from its own thread as its last cycle ends: it pauses no more, and the others'
    // time goes on without it.
    seat->host.OnCycle(kCycles, [&clock, &seat = *seat] {
      seat.engine->RequestQuit();
      clock.Leave();
    });
  }
  party.Start();
  for (const auto& seat : party.seats) seat->host.WaitForStopped();
  party.Quit();
  return Collect(*party.server, party.seats);
}

int Count(const std::vector<std::string>& texts, const std::string& part) {
  return static_cast<int>(std::count_if(texts.begin(), texts.end(), [&](const std::string& t) {
    return t.find(part) != std::string::npos;
  }));
}

// Three accounts in one program do what each does alone, request for request, and the
// catalogues are read once for all of them.
TEST(SeveralAccounts, EachPlaysAsItWouldAloneAndTheCataloguesAreReadOnce) {
  const PlayRecord together = Play(kAccounts, true);
  for (const std::string& path : kCataloguePaths) {
    EXPECT_EQ(together.catalogueReads.at(path), 1) << path;
  }
  for (const std::string& qq : kAccounts) {
    SCOPED_TRACE("account " + qq);
    const PlayRecord alone = Play({qq}, false);
    for (const std::string& path : kCataloguePaths) EXPECT_EQ(alone.catalogueReads.at(path), 1);
    ASSERT_TRUE(together.requests.count(qq));
    ExpectSameEntries("request", together.requests.at(qq), alone.requests.at(qq));
    // The log says the same in both: the shared catalogue was this account's as much.
    ExpectSameEntries("log line", together.logs.at(qq), alone.logs.at(qq));
    // Days of play: it bought, refined and took cards down, by itself.
    const auto& texts = together.logs.at(qq);
    EXPECT_GT(Count(texts, "卡片进入炼卡炉"), 0);
    EXPECT_EQ(Count(texts, "失败"), 0);
  }
  EXPECT_EQ(together.requests.count(""), 0u) << "a request no account made";
}

// One account's session is lost and another waits for a code; the third plays on meanwhile,
// and both go on once they are answered.
TEST(SeveralAccounts, ALostSessionAndAnOpenQuestionHoldOnlyTheirOwnAccount) {
  VirtualClock clock(kStart * 1000);
  Party party(
      clock, [&clock] { return clock.VirtualNowMs(); }, kAccounts, true);
  sim::SimServer* const server = party.server.get();
  const auto& seats = party.seats;
  Seat& lost = *seats[0];
  Seat& asked = *seats[1];
  Seat& playing = *seats[2];
  asked.host.ScriptPrompts({RecordingHost::Reply::kHold});
  party.Start();
  for (const auto& seat : seats) seat->host.WaitForCycles(2);

  server->EndSessionsOf(lost.qq);
  server->AskForCode(asked.qq);
  lost.host.WaitForSessionLost(1);
  asked.host.WaitForQuestions(1);
  const int lostCycles = lost.host.Cycles();
  const int askedCycles = asked.host.Cycles();
  const int playingCycles = playing.host.Cycles();

  playing.host.WaitForCycles(playingCycles + 30);
  EXPECT_EQ(lost.host.Cycles(), lostCycles);
  EXPECT_EQ(asked.host.Cycles(), askedCycles);
  EXPECT_TRUE(lost.engine->IsPaused());
  EXPECT_TRUE(asked.host.ClosedQuestions().empty());
  EXPECT_EQ(playing.host.Prompts(), 0);
  EXPECT_EQ(playing.host.SessionsLost(), 0);

  // Answered, each goes on where it stopped.
  const VerificationRequest question = asked.host.Questions().back();
  asked.engine->Post(
      commands::AnswerCode{question.question, server->LastCaptchaCode(), question.image.cookies});
  lost.engine->Post(commands::NewCookie{server->OpenSession(lost.qq)});
  lost.engine->Post(commands::Start{});
  lost.host.WaitForCycles(lostCycles + 2);
  asked.host.WaitForCycles(askedCycles + 2);
  EXPECT_EQ(asked.host.ClosedQuestions(), std::vector<int>{question.question});
  party.Quit();
}

// A read that fails is not the catalogue: the next engine reads the file again, and only the
// account whose read failed goes without it.
TEST(SeveralAccounts, AFailedCatalogueReadIsReadAgainForTheOthers) {
  VirtualClock clock(kStart * 1000);
  Party party(
      clock, [&clock] { return clock.VirtualNowMs(); }, kAccounts, true);
  sim::SimServer* const server = party.server.get();
  const auto& seats = party.seats;
  server->AddFault("/card/mk/card_info.xml", sim::Fault(sim::FaultKind::kHtmlPage));
  party.Start();
  int failed = 0;
  for (const auto& seat : seats) {
    seat->host.WaitForCycles(1);
    const bool without = Count(seat->host.Texts(), "[魔卡]读取摩卡信息失败。") == 1;
    failed += without ? 1 : 0;
    EXPECT_EQ(seat->host.Snapshot()->catalogue->card.Empty(), without) << seat->qq;
  }
  EXPECT_EQ(failed, 1);
  const auto journal = server->Journal();
  EXPECT_EQ(
      std::count_if(journal.begin(), journal.end(),
                    [](const sim::JournalEntry& e) { return e.path == "/card/mk/card_info.xml"; }),
      2);
  party.Quit();
}

}  // namespace
}  // namespace vandri::test
