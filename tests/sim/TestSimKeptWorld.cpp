#include <fstream>
#include <optional>
#include <sstream>

#include "sim/Catalogue.h"
#include "sim/WorldFile.h"
#include "support/SimFixture.h"
#include "support/TempFolder.h"

namespace vandri::test {
namespace {

constexpr std::int64_t kStart = 1'700'000'000;

std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Practice servers one after the other on one world file, the clock moved by hand.
class KeptWorld : public ::testing::Test {
 protected:
  std::unique_ptr<sim::SimServer> Serve(int accounts = sim::kDefaultDemoAccounts) {
    sim::SimOptions options;
    options.seed = 7;
    options.accounts = accounts;
    options.clockMs = [this] { return nowMs.load(); };
    options.worldFile = file;
    auto server = std::make_unique<sim::SimServer>(options);
    server->Start();
    return server;
  }
  // One game request of `qq`; the answer's code.
  static int Play(sim::SimServer& server, const std::string& qq, const std::string& script,
                  const std::string& body) {
    const HttpReply reply =
        Fetch(server.BaseUrl() + "/cgi-bin/" + script, server.OpenSession(qq), body);
    pugi::xml_document answer;
    EXPECT_TRUE(answer.load_string(reply.body.c_str())) << reply.body;
    return answer.document_element().attribute("code").as_int();
  }
  static sim::Account AccountOf(sim::SimServer& server, const std::string& qq) {
    return server.WithWorld([&](sim::World& world) { return *world.FindAccount(qq); });
  }
  // A change of 10001 that the game made: the day's money and a bought card.
  static sim::Account Change(sim::SimServer& server) {
    const auto [theme, basic] = server.WithWorld([](sim::World& world) {
      for (const sim::Card& card : world.catalogue.cards) {
        if (card.price == 10) return std::make_pair(card.themeId, card.id);
      }
      return std::make_pair(0, 0);
    });
    EXPECT_EQ(Play(server, "10001", "card_user_money_draw", "1=1"), 0);
    EXPECT_EQ(Play(server, "10001", "card_market_npc_buy",
                   "theme_id=" + std::to_string(theme) + "&card_id=" + std::to_string(basic)),
              0);
    return AccountOf(server, "10001");
  }

  TempFolder folder;
  std::filesystem::path file = folder.path() / "world.json";
  std::atomic<std::int64_t> nowMs{kStart * 1000};
};

TEST_F(KeptWorld, AChangeIsOnDiskAtOnceAndTheNextStartPlaysOnFromIt) {
  auto first = Serve();
  EXPECT_EQ(first->Began().kind, sim::WorldStart::kMade);
  EXPECT_TRUE(std::filesystem::exists(file));  // before any request
  const sim::Account changed = Change(*first);
  // The file holds the world's whole text, in its one format.
  EXPECT_EQ(FileText(file), sim::WorldJson(first->WithWorld([](sim::World& w) { return w; })));

  // A second server while the first still runs: what a killed program leaves is the world of
  // its last request.
  auto second = Serve();
  EXPECT_EQ(second->Began().kind, sim::WorldStart::kKept);
  EXPECT_EQ(sim::WorldJson(second->WithWorld([](sim::World& w) { return w; })),
            sim::WorldJson(first->WithWorld([](sim::World& w) { return w; })));
  const sim::Account kept = AccountOf(*second, "10001");
  EXPECT_EQ(kept.money, changed.money);
  EXPECT_EQ(kept.lastgetmoneyti, changed.lastgetmoneyti);
  EXPECT_EQ(kept.changebox[6].cardId, changed.changebox[6].cardId);
  // The day's money was taken in the kept world: not twice a day.
  EXPECT_NE(Play(*second, "10001", "card_user_money_draw", "1=1"), 0);

  // Nothing but the world file is left in the folder: no temporary file of a save.
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path()))
    ++files;
  EXPECT_EQ(files, 1);
}

TEST_F(KeptWorld, AFileThatHoldsNoWholeWorldIsKeptAsideAndAFreshWorldBegins) {
  const std::string whole = [&] {
    auto server = Serve();
    Change(*server);
    return FileText(file);
  }();
  const std::string cases[] = {
      "",
      "not json",
      whole.substr(0, whole.size() / 2),
      R"({"format": 1, "seed": 7, "catalogue": {}, "players": {}, "accounts": {}})",
      [&] {
        std::string other = whole;
        other.replace(other.find("\"format\": 1"), 11, "\"format\": 2");
        return other;
      }(),
  };
  std::vector<std::filesystem::path> asides;
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.substr(0, 60));
    WriteText(file, text);
    auto server = Serve();
    const sim::WorldStart& began = server->Began();
    EXPECT_EQ(began.kind, sim::WorldStart::kDamaged);
    EXPECT_FALSE(began.reason.empty());
    EXPECT_EQ(began.setAside.parent_path(), folder.path());
    EXPECT_EQ(FileText(began.setAside), text) << "kept byte for byte";
    // Every damaged file of one second keeps a name of its own.
    EXPECT_EQ(std::count(asides.begin(), asides.end(), began.setAside), 0);
    asides.push_back(began.setAside);
    EXPECT_EQ(AccountOf(*server, "10001").money, 3000);
    EXPECT_EQ(server->Began().kind, sim::WorldStart::kDamaged);
    // The fresh world is on disk at once and reads back.
    EXPECT_NO_THROW(sim::WorldFromJson(FileText(file)));
  }
  EXPECT_EQ(asides.front().filename(), "world-damaged-20231114-221320.json");
}

TEST_F(KeptWorld, AStartWithMoreDemoAccountsAddsThemAndKeepsTheOthers) {
  const sim::Account changed = Change(*Serve());
  auto more = Serve(4);
  EXPECT_EQ(more->Began().kind, sim::WorldStart::kKept);
  const sim::Account first = AccountOf(*more, "10001");
  EXPECT_EQ(first.money, changed.money);
  EXPECT_EQ(AccountOf(*more, "10004").password, "vandri04");
  for (const char* qq : {"10003", "10004"}) {
    EXPECT_NE(std::find(first.friends.begin(), first.friends.end(), qq), first.friends.end());
    EXPECT_EQ(Play(*more, qq, "card_user_mainpage", "code=&uin=" + std::string(qq)), 0);
  }
  // Fewer asked for later: no account is lost.
  auto fewer = Serve(2);
  EXPECT_EQ(fewer->WithWorld([](sim::World& w) { return w.accounts.size(); }), 4u);
}

// The world's text in two parts, the catalogue made once, joins into the whole world's text byte
// for byte: for worlds of several seeds and accounts, and names that hold quotes, line breaks and
// the text that marks the catalogue's place.
TEST(WorldText, ItsPartsJoinIntoTheWholeText) {
  sim::Catalogue odd = sim::GenerateCatalogue(7);
  odd.cards.front().name = "a\n \"catalogue\": null";
  odd.themes.front().name = "\"\\\t魔卡";
  struct Case {
    std::uint64_t seed;
    int accounts;
    std::optional<sim::Catalogue> catalogue;
  };
  const Case cases[] = {{1, 2, std::nullopt}, {7, 5, std::nullopt}, {42, 1, odd}};
  for (const auto& [seed, accounts, catalogue] : cases) {
    const sim::World world = sim::MakeDemoWorld(seed, kStart, catalogue, accounts);
    EXPECT_EQ(sim::JoinWorldJson(sim::WorldJsonWithoutCatalogue(world),
                                 sim::CatalogueJson(world.catalogue)),
              sim::WorldJson(world))
        << seed;
  }
}

}  // namespace
}  // namespace vandri::test
