#include <gtest/gtest.h>
#include <strings.h>

#include <map>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "core/ledger/AccountRecords.h"
#include "core/ledger/Ledger.h"
#include "sim/SimText.h"
#include "support/EngineHarness.h"

namespace vandri::test {
namespace {

constexpr std::int64_t kDays = 3;

// A game request the server carried out, with what it answered.
struct Carried {
  std::string script;  // "card_market_npc_buy"
  sim::FormItems form;
  pugi::xml_node root;  // the answer's root element
  pugi::xml_node card;  // its first child
};

// The requests that change the game, and the kind of the ledger row each must have.
const std::map<std::string, std::string>& KindOfScript() {
  static const std::map<std::string, std::string> kinds = {
      {"card_stove_refine", "card_into_stove"},
      {"card_stove_steal", "card_into_stove"},
      {"card_stove_refinedcard_get", "card_out_of_stove"},
      {"card_stove_stealcard_get", "card_out_of_stove"},
      {"card_stove_pin", "card_out_of_stove"},
      {"card_market_npc_buy", "purchase"},
      {"card_market_npc_sell", "sale"},
      {"card_market_npc_exchange", "market_exchange"},
      {"card_user_storage_exchange", "storage_move"},
      {"card_collection_add", "set_handed_in"},
      {"card_user_money_draw", "money_draw"},
      {"card_user_vip_dailygift", "red_diamond_reward"},
      {"card_user_random_get", "random_card"},
      {"card_user_mainpage", "player_read"},
  };
  return kinds;
}

// The answer's names may come in any case.
pugi::xml_attribute Attribute(pugi::xml_node node, const char* name) {
  for (const pugi::xml_attribute attribute : node.attributes()) {
    if (strcasecmp(attribute.name(), name) == 0) return attribute;
  }
  return {};
}

std::int64_t Number(pugi::xml_node node, const char* name) {
  return Attribute(node, name).as_llong();
}

// One row against the request it records: the same card, the same money, the same place.
void ExpectTheRowOfTheRequest(const LedgerRow& row, const Carried& request) {
  const std::string& script = request.script;
  const sim::FormItems& form = request.form;
  SCOPED_TRACE(script + " row " + std::to_string(row.id));
  const std::pair<const char*, const char*> stoves[] = {
      {"card_stove_refinedcard_get", "own"},
      {"card_stove_stealcard_get", "friend"},
      {"card_stove_pin", "guest"},
  };
  for (const auto& [name, stove] : stoves) {
    if (script != name) continue;
    EXPECT_EQ(row.stove, stove);
    EXPECT_EQ(row.card, Number(request.card, "id"));
    EXPECT_EQ(row.box, Number(request.card, "location") != 0 ? "safe" : "exchange");
  }
  if (script == "card_stove_refine" || script == "card_stove_steal") {
    EXPECT_EQ(row.card, form.Number("targetid"));
    EXPECT_EQ(row.stove, script == "card_stove_refine" ? "own" : "friend");
    if (script == "card_stove_steal") {
      EXPECT_EQ(row.friendUin, form.First("opuin"));
    }
  } else if (script == "card_market_npc_buy") {
    EXPECT_EQ(row.card, form.Number("card_id"));
    EXPECT_EQ(row.price, 10);
  } else if (script == "card_market_npc_sell") {
    EXPECT_EQ(row.card, form.Number("cardid"));
  } else if (script == "card_market_npc_exchange") {
    EXPECT_EQ(row.card, form.Number("destcard"));
    std::string sources = form.First("srcinfo");
    for (std::size_t at; (at = sources.find("%7C")) != std::string::npos;)
      sources.replace(at, 3, "|");
    EXPECT_EQ(row.count,
              static_cast<std::int64_t>(std::count(sources.begin(), sources.end(), '|') + 1));
  } else if (script == "card_user_storage_exchange") {
    EXPECT_EQ(row.box, form.Number("type") == 0 ? "safe" : "exchange");
  } else if (script == "card_collection_add") {
    EXPECT_EQ(row.theme, form.Number("theme"));
    EXPECT_EQ(row.gift, form.Number("giftid"));
    EXPECT_EQ(row.card, Number(request.root, "sendcard"));
  } else if (script == "card_user_money_draw") {
    EXPECT_EQ(row.amount, Number(request.root, "money_plus"));
  } else if (script == "card_user_random_get") {
    EXPECT_EQ(row.card, Number(request.card, "id"));
  } else if (script == "card_user_mainpage") {
    const pugi::xml_node user = request.root.find_child(
        [](const pugi::xml_node& node) { return strcasecmp(node.name(), "user") == 0; });
    EXPECT_EQ(row.money, Number(user, "money"));
    EXPECT_EQ(row.mana, Number(user, "mana"));
  }
  // Whatever the answer says of the money after it, the row says too.
  if (Attribute(request.root, "money")) {
    EXPECT_EQ(row.money, Number(request.root, "money"));
  }
}

// A few days of the demo account with nobody at the keyboard, its events written into its
// ledger as the fronts write them; then the ledger against the server's journal.
void ThreeDaysIntoTheLedger(EngineRig& rig) {
  sim::SimServer& server = *rig.server;
  RecordingHost& host = rig.host;
  TCardSet sets = OneSet(rig.settings.CardSet(), 11, 1);
  rig.settings.SaveCardSet(sets);
  TCardNum num = rig.settings.CardNum();
  num.drawPolicy = 0;
  rig.settings.SaveCardNum(num);
  server.WithWorld([](sim::World& world) {
    world.FindAccount("10001")->redvip = true;
    return 0;
  });
  server.SetVerifyPolicy(sim::VerifyPolicy{45});
  host.ScriptPrompts(std::vector<RecordingHost::Reply>(500, RecordingHost::Reply::kServerCode));

  std::vector<std::string> said;
  AccountRecords records(rig.folder.path(), "10001", rig.clock,
                         {[&](const LogEntry& line) { said.push_back(line.text); }, nullptr});
  host.onEvent = [&](const EngineEvent& event) { records.AddEvent(event); };
  Engine engine(rig.Context(), "10001", rig.cookie);
  const std::int64_t end = EngineRig::kStart + kDays * 86400;
  host.everyCycle = [&](int cycle) {
    // A card out of the safe box and back by hand now and then, as "取" and "存" do.
    if (cycle % 25 == 0) {
      for (const auto& row : *host.Snapshot()->storebox) {
        if (row.record.CardId == 0) continue;
        engine.Post(commands::TickSlot{1, row.record.Slot, true});
        engine.Post(commands::TakeTicked{});
        break;
      }
    }
    if (rig.clock.UnixNow() >= end) engine.Post(commands::Pause{});
  };
  host.Attach(engine);
  engine.Launch();
  engine.Post(commands::Start{});
  host.WaitForPaused([&] { return rig.clock.UnixNow() >= end; });
  engine.Quit();
  host.everyCycle = nullptr;
  host.onEvent = nullptr;
  records.FlushLedger();
  EXPECT_TRUE(said.empty()) << said.front();

  // The requests the server carried out, in order, beside the ledger's rows of the same kinds.
  const auto journal = server.Journal();
  std::vector<pugi::xml_document> answers(journal.size());
  std::vector<Carried> carried;
  int codesAsked = 0;
  for (std::size_t i = 0; i < journal.size(); ++i) {
    const sim::JournalEntry& entry = journal[i];
    if (!entry.path.starts_with("/cgi-bin/")) continue;
    const std::string script = entry.path.substr(std::string("/cgi-bin/").size());
    if (!answers[i].load_string(entry.answer.c_str())) {
      // The market's JSON: a refusal, or offers the engine reads.
      const auto market = nlohmann::json::parse(entry.answer, nullptr, false);
      if (market.is_object() && market.value("code", 0) == -1103) ++codesAsked;
      continue;
    }
    const pugi::xml_node root = answers[i].document_element();
    const int code = Attribute(root, "code").as_int();
    // The money draw takes a refusal as it comes, without a question.
    if (code == -1103 && script != "card_user_money_draw") ++codesAsked;
    if (code != 0 || !KindOfScript().contains(script)) continue;
    const sim::FormItems form = sim::FormItems::Parse(entry.body);
    // The second friend's stove is read from the main page too; it says nothing of the player.
    if (script == "card_user_mainpage" && form.Has("stoveinfo")) continue;
    carried.push_back(Carried{script, form, root, root.first_child()});
  }
  std::vector<LedgerRow> rows;
  std::map<std::string, int> kinds;
  Ledger(LedgerPath(rig.folder.path(), "10001")).ForEachRow("", "", [&](const LedgerRow& row) {
    ++kinds[row.kind];
    for (const auto& [script, kind] : KindOfScript()) {
      if (kind == row.kind) {
        rows.push_back(row);
        break;
      }
    }
  });
  EXPECT_EQ(kinds["code_asked"], codesAsked);
  EXPECT_EQ(kinds["code_asked"], kinds["code_answered"] + kinds["code_cancelled"]);
  ASSERT_GT(carried.size(), 100u);
  const std::size_t common = std::min(rows.size(), carried.size());
  for (std::size_t i = 0; i < common; ++i) {
    ASSERT_EQ(rows[i].kind, KindOfScript().at(carried[i].script))
        << "row " << rows[i].id << " against request " << i << " (" << carried[i].script << ")";
    ExpectTheRowOfTheRequest(rows[i], carried[i]);
  }
  EXPECT_EQ(rows.size(), carried.size()) << "rows and the requests they record";
  // Every kind of change the account makes in these days came, and each has its rows.
  for (const auto& [script, kind] : KindOfScript()) EXPECT_GT(kinds[kind], 0) << kind;

  // The money after the last event that knew it is the server's.
  std::optional<std::int64_t> lastMoney;
  for (const LedgerRow& row : rows) {
    if (row.money) lastMoney = row.money;
  }
  const int serverMoney =
      server.WithWorld([](sim::World& world) { return world.FindAccount("10001")->money; });
  ASSERT_TRUE(lastMoney.has_value());
  // Only a hand-in and the red-diamond gift change the money without an answer that says so; a
  // main page read follows each of them.
  EXPECT_EQ(*lastMoney, serverMoney);
}

TEST(LedgerAgainstTheJournal, EveryActionTheServerCarriedOutHasItsRowAndNoRowLacksItsRequest) {
  for (const sim::AnswerShape shape : kEveryShape) {
    SCOPED_TRACE("shape " + sim::ShapeName(shape));
    EngineRig rig(shape);
    ThreeDaysIntoTheLedger(rig);
  }
}

}  // namespace
}  // namespace vandri::test
