/*
 * Runs the simulated game server in both answer shapes side by side and checks that the varied
 * shape changes only presentation. The allowed changes are element-name case or the listed
 * renamings, the added desc and url attributes, the XML declaration, indentation, quote style and
 * attribute order; attribute values and texts must match the plain shape. A fixture starts one
 * server per shape from one seed on one shared atomic clock and replays a fixed list of requests
 * through both. Helpers compare the two parsed trees recursively and check the attributes a client
 * reads by position. Further tests drive the shaped writer directly: extras holding quotes and
 * markup, attribute order by seed, and shape names.
 */
#include <algorithm>
#include <array>
#include <set>

#include "sim/Catalogue.h"
#include "sim/GameScripts.h"
#include "sim/ShapedXml.h"
#include "support/SimFixture.h"

namespace vandri::test {
namespace {

using sim::AnswerShape;

// Start time in seconds: the fixture's clock holds milliseconds counted from it, and the writer
// tests pass it as the world's and the script's time.
constexpr std::int64_t kStart = 1'700'000'000;
// The order matters: SetUp builds servers and cookie maps in this order, so index 0 is always
// plain and index 1 varied in Ask's result.
constexpr AnswerShape kShapes[] = {AnswerShape::kPlain, AnswerShape::kVaried};

// The attributes the varied shape adds, and the names it may give where the game leaves them
// open (element names besides match in any letter case).
const std::set<std::string> kExtras = {"desc", "url"};
// Pairs of (plain name, varied name) accepted even when they differ beyond letter case, e.g. plain
// "props" answered as "list"; both sides must match exactly, with no case folding.
const std::set<std::pair<std::string, std::string>> kOtherNames = {
    {"QQHOME", "root"},   {"card_info", "cards"}, {"props", "list"}, {"gifts", "list"},
    {"soft", "manifest"}, {"friend", "item"},     {"prop", "item"},  {"card", "item"}};

// Folds through unsigned char so bytes above 127 never reach tolower as negative values;
// multi-byte UTF-8 names pass through unchanged.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Keeps document order, which the positional checks below depend on.
std::vector<std::string> AttributeNames(const pugi::xml_node& node) {
  std::vector<std::string> names;
  for (const pugi::xml_attribute a : node.attributes()) names.emplace_back(a.name());
  return names;
}

// A map keyed by name, so attribute order is ignored, and the varied shape's extras are dropped
// before comparing.
std::map<std::string, std::string> Attributes(const pugi::xml_node& node) {
  std::map<std::string, std::string> values;
  for (const pugi::xml_attribute a : node.attributes()) {
    if (!kExtras.contains(a.name())) values[a.name()] = a.value();
  }
  return values;
}

// The same elements in the same order, with the same attributes (as sets) and texts, apart from
// the varied shape's extra attributes and the names it may give.
void ExpectSameInformation(const pugi::xml_node& plain, const pugi::xml_node& varied,
                           const std::string& where) {
  const std::string p = plain.name(), v = varied.name();
  // Names agree if they match ignoring case or form a listed pair, e.g. "QQHOME" against "root".
  EXPECT_TRUE(Lower(p) == Lower(v) || kOtherNames.contains({p, v}))
      << where << ": " << p << " " << v;
  EXPECT_EQ(Attributes(plain), Attributes(varied)) << where << "/" << p;
  // The plain shape must never carry an extra attribute itself.
  for (const pugi::xml_attribute a : plain.attributes())
    EXPECT_FALSE(kExtras.contains(a.name())) << where << "/" << p << " has " << a.name();
  EXPECT_STREQ(plain.child_value(), varied.child_value()) << where << "/" << p;
  // Walks both child lists in lockstep. Text nodes advance both iterators too, but pugixml's
  // default parse drops whitespace-only text, so the varied shape's indentation adds no nodes.
  auto pc = plain.children().begin(), vc = varied.children().begin();
  for (; pc != plain.children().end() && vc != varied.children().end(); ++pc, ++vc) {
    // The path grows one element name per level, so a failure names the step and the element chain
    // leading to it.
    if (pc->type() == pugi::node_element) ExpectSameInformation(*pc, *vc, where + "/" + p);
  }
  // Both lists must end together; if one is longer, its iterator stops short of the end.
  EXPECT_TRUE(pc == plain.children().end() && vc == varied.children().end())
      << where << "/" << p << ": not as many children";
}

// Every attribute a client reads by position stands at its place.
void ExpectPinnedAttributes(const pugi::xml_node& root, bool friendList, const std::string& where) {
  const auto names = AttributeNames(root);
  // When the root carries message, it must be the second attribute; the ASSERT leaves the function
  // if there are fewer than two.
  if (root.attribute("message")) {
    ASSERT_GE(names.size(), 2u) << where;
    EXPECT_EQ(names[1], "message") << where;  // the money draw's refusal
  }
  for (const pugi::xml_node child : root.children()) {
    const auto childNames = AttributeNames(child);
    // Outside friend lists, a user element in any case must lead with nick; in a friend list,
    // every child's second attribute must be nick.
    if (Lower(child.name()) == "user" && !friendList) {
      ASSERT_FALSE(childNames.empty()) << where;
      EXPECT_EQ(childNames[0], "nick") << where;
    }
    if (friendList) {
      ASSERT_GE(childNames.size(), 2u) << where;
      EXPECT_EQ(childNames[1], "nick") << where;
    }
  }
}

// One request, replayed against both servers by Ask.
struct Step {
  const char* what;
  const char* path;
  std::string body;  // empty: GET
  // Picks the cookie from the per-server map; "" selects the hand-made cookie for 10003, which no
  // OpenSession call produced, giving the lost-session answer.
  const char* qq = "10001";
  // Applied once per step, before either server is asked, so both see the same time.
  std::int64_t advance = 0;  // seconds the clock moves first
  // Nonzero makes Ask add a fault of this code on the path before fetching.
  int faultCode = 0;         // the answer replaced by this refusal
};

// What the player's client asks in a few game hours, and the maker's files: successes,
// refusals, a fault and a lost session.
const Step kSteps[] = {
    {"card catalogue", "/card/mk/card_info.xml", ""},
    {"props", "/card/mk/props.xml", ""},
    {"gifts", "/card/gift.xml", ""},
    {"update manifest", "/vd/card.xml", ""},
    {"sibling manifest", "/vd/farm.xml", ""},
    {"friends", "/cgi-bin/card_user_list", "type=1&uin=10001"},
    {"main page", "/cgi-bin/card_user_mainpage", "code=&uin=10001"},
    {"money draw", "/cgi-bin/card_user_money_draw", "1=1"},
    {"money draw again", "/cgi-bin/card_user_money_draw", "1=1"},
    {"random card", "/cgi-bin/card_user_random_get", "iSlotNo=9"},
    {"buy", "/cgi-bin/card_market_npc_buy", "card_id=1101&theme_id=11"},
    {"sell", "/cgi-bin/card_market_npc_sell", "uin=10001&type=0&slot_no=0&cardid=1101"},
    {"storage move", "/cgi-bin/card_user_storage_exchange", "uin=10001&type=0&src=1&desc=0"},
    {"refused set", "/cgi-bin/card_collection_add", "theme=11&themetype=0&giftid=1"},
    {"refused by a fault", "/cgi-bin/card_user_list", "type=1&uin=10001", "10001", 0, -1001},
    {"red diamond's main page", "/cgi-bin/card_user_mainpage", "code=&uin=10002", "10002",
     6 * 3600},
    {"red diamond's gift", "/cgi-bin/card_user_vip_dailygift", "uin=10002&type=1", "10002"},
    {"red diamond's friends", "/cgi-bin/card_user_list", "type=1&uin=10002", "10002"},
    {"main page hours later", "/cgi-bin/card_user_mainpage", "code=&uin=10001", "10001", 6 * 3600},
    {"lost session", "/cgi-bin/card_user_mainpage", "code=&uin=10003", ""},
};

// Two practice servers of one seed on one clock, one for each shape, asked the same things.
class SimShapes : public ::testing::Test {
 protected:
  // Both servers get seed 7 and read the same nowMs through the lambda, so their worlds and times
  // stay equal.
  void SetUp() override {
    for (const AnswerShape shape : kShapes) {
      sim::SimOptions options;
      options.seed = 7;
      options.clockMs = [this] { return nowMs.load(); };
      options.shape = shape;
      auto& server = servers.emplace_back(std::make_unique<sim::SimServer>(options));
      server->Start();
      // Each map holds cookies for sessions opened on its own server.
      cookies.push_back({{"10001", server->OpenSession("10001")},
                         {"10002", server->OpenSession("10002")},
                         {"", "uin=o010003; skey=@none"}});
    }
  }

  // The plain and the varied answer to `step`.
  std::array<std::string, 2> Ask(const Step& step) {
    // The clock moves before the loop, so plain and varied are asked at one instant.
    nowMs += step.advance * 1000;
    std::array<std::string, 2> texts;
    for (std::size_t i = 0; i < 2; ++i) {
      // The fault is added on both servers so both refuse the same way.
      if (step.faultCode != 0)
        servers[i]->AddFault(step.path,
                             sim::Fault{sim::FaultKind::kCode, step.faultCode, "登录超时"});
      const HttpReply reply =
          Fetch(servers[i]->BaseUrl() + step.path, cookies[i][step.qq], step.body);
      // Refusals and the lost session still arrive as 200; what happened is in the body.
      EXPECT_EQ(reply.status, 200) << step.what;
      texts[i] = reply.body;
    }
    return texts;
  }

  // Atomic because the servers read it through the clock lambda while the test thread moves it.
  std::atomic<std::int64_t> nowMs{kStart * 1000};
  std::vector<std::unique_ptr<sim::SimServer>> servers;
  std::vector<std::map<std::string, std::string>> cookies;
};

TEST_F(SimShapes, BothShapesCarryTheSameInformationAndTheVariedOneDiffersInEveryOpenChoice) {
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.what);
    const auto [plainText, variedText] = Ask(step);
    pugi::xml_document plain, varied;
    // The ASSERT stops the whole test at the first answer that fails to parse.
    ASSERT_TRUE(plain.load_string(plainText.c_str())) << plainText;
    ASSERT_TRUE(varied.load_string(variedText.c_str())) << variedText;
    ExpectSameInformation(plain.document_element(), varied.document_element(), step.what);

    // Plain: declaration, then the root immediately, and no line breaks anywhere.
    EXPECT_TRUE(plainText.starts_with("<?xml version=\"1.0\" encoding=\"utf-8\"?><"));
    EXPECT_EQ(plainText.find('\n'), std::string::npos);
    // Varied has no declaration, and its root name always differs from the plain one, by case or
    // by a listed pair.
    EXPECT_EQ(variedText.find("<?xml"), std::string::npos);
    EXPECT_STRNE(plain.document_element().name(), varied.document_element().name());
    if (plain.document_element().first_child()) {
      // Any root with children is written one element per line, indented.
      EXPECT_NE(variedText.find(">\n  <"), std::string::npos);  // one element a line, indented
    }
    // The search starts at "?>" so the declaration's own version="1.0" does not count. Plain never
    // single-quotes; varied never double-quotes and single-quotes exactly when plain had
    // attributes.
    const bool attributes = plainText.find("=\"", plainText.find("?>")) != std::string::npos;
    EXPECT_EQ(plainText.find("='"), std::string::npos);
    EXPECT_EQ(variedText.find("=\""), std::string::npos);
    EXPECT_EQ(variedText.find("='") != std::string::npos, attributes);

    // The faulted friend request returns a refusal, so only unfaulted friend lists get the
    // friend-list checks.
    const bool friendList = std::string(step.path) == "/cgi-bin/card_user_list" && !step.faultCode;
    ExpectPinnedAttributes(varied.document_element(), friendList, step.what);
    if (friendList) {
      EXPECT_STREQ(varied.document_element().first_child().name(), "item");
    }
  }
}

// The second friend stove is read by its names: the varied shape keeps them.
TEST_F(SimShapes, TheSecondFriendStoveKeepsTheNamesTheClientLooksFor) {
  for (auto& server : servers) {
    server->WithWorld([this](sim::World& world) {
      // The same friend stove is placed on account 10002 in both worlds, so the two answers can be
      // compared.
      world.FindAccount("10002")->friendStoves[0] = {"20001", 1109, kStart, 600};
      return 0;
    });
  }
  // stoveinfo=1 with opuin 20001 asks the main page for that friend's stove.
  const auto texts = Ask({"second stove", "/cgi-bin/card_user_mainpage",
                          "stoveinfo=1&code=1&opuin=20001&uin=10002&stageuin=10002", "10002"});
  for (const std::string& text : texts) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(text.c_str())) << text;
    // pugixml child lookups match names exactly, so this passes only if both shapes keep
    // "stovebox" and "card" unchanged.
    EXPECT_EQ(doc.document_element().child("stovebox").child("card").attribute("id").as_int(), 1109)
        << text;
  }
}

// Extra attributes are where the game's lists have their entries, with values that hold both
// quotes and markup; they read back unchanged.
TEST(SimShapeWriter, ExtraAttributesSitOnEveryEntryAndReadBackUnchanged) {
  const sim::Catalogue c = sim::GenerateCatalogue(7);
  struct File {
    std::string text;
    const char* element;
    const char* extra;
  };
  // Each entry pairs a list element kind with the extra attribute expected on every one of its
  // entries.
  const File files[] = {
      {sim::CardInfoXml(c, AnswerShape::kVaried, 7), "theme", "desc"},
      {sim::CardInfoXml(c, AnswerShape::kVaried, 7), "card", "url"},
      {sim::CardInfoXml(c, AnswerShape::kVaried, 7), "comb", "desc"},
      {sim::PropsXml(c, AnswerShape::kVaried, 7), "item", "desc"},
      {sim::GiftsXml(c, AnswerShape::kVaried, 7), "gift", "url"},
  };
  for (const File& file : files) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(file.text.c_str()));
    int seen = 0;
    for (const pugi::xml_node node : doc.document_element().children(file.element)) {
      const std::string id = node.attribute("id").value();
      const std::string value = node.attribute(file.extra).value();
      if (std::string(file.extra) == "url") {
        // For id 1101 the url must contain "/1101.png?a=1&b='2'", with the ampersand and single
        // quotes read back literally.
        EXPECT_NE(value.find("/" + id + ".png?a=1&b='2'"), std::string::npos) << value;
      } else {
        EXPECT_TRUE(value.starts_with("<b>\"") && value.ends_with("\"</b> & it's new")) << value;
      }
      ++seen;
    }
    // Requires at least one entry, so an element name absent from the file fails instead of
    // passing with no checks.
    EXPECT_GT(seen, 0) << file.element;
  }

  // Both quotes in one value, in either shape.
  const std::string tricky = "it's \"quoted\" & <tagged> '' \"\"";
  for (const AnswerShape shape : kShapes) {
    sim::ShapedXml xml("a", "b");
    pugi::xml_node node = xml.Root().append_child("e");
    node.append_attribute("v") = tricky.c_str();
    xml.Extra(node, "desc", tricky);
    pugi::xml_document doc;
    const std::string text = xml.Text(shape, 1);
    ASSERT_TRUE(doc.load_string(text.c_str())) << text;
    EXPECT_EQ(doc.document_element().child("e").attribute("v").value(), tricky) << text;
    // Plain writes no extra; pugixml returns "" for a missing attribute.
    EXPECT_EQ(doc.document_element().child("e").attribute("desc").value(),
              shape == AnswerShape::kPlain ? "" : tricky)
        << text;
  }
}

// The attribute order follows the seed, element by element; the pinned attributes stay where a
// client reads them, whatever the seed.
TEST(SimShapeWriter, AttributeOrderFollowsTheSeedAroundThePinnedAttributes) {
  const sim::Catalogue c = sim::GenerateCatalogue(7);
  // For each root child, its attribute names in written order.
  auto orders = [](const std::string& text) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(text.c_str()));
    std::vector<std::vector<std::string>> all;
    for (const pugi::xml_node node : doc.document_element().children())
      all.push_back(AttributeNames(node));
    return all;
  };
  const auto seven = orders(sim::CardInfoXml(c, AnswerShape::kVaried, 7));
  // The same seed must give the same orders, and seed 8 a different list.
  EXPECT_EQ(seven, orders(sim::CardInfoXml(c, AnswerShape::kVaried, 7)));
  EXPECT_NE(seven, orders(sim::CardInfoXml(c, AnswerShape::kVaried, 8)));
  // Within one file, elements of one kind come in more than one order.
  std::set<std::vector<std::string>> cardOrders;
  for (const auto& order : seven) {
    // Card entries are picked out as those with five attributes including theme_id; they must
    // appear in more than one order.
    if (std::find(order.begin(), order.end(), "theme_id") != order.end() && order.size() == 5)
      cardOrders.insert(order);
  }
  EXPECT_GT(cardOrders.size(), 1u);

  // The main page, the friends and a refusal of many worlds: the pinned attributes stay, the
  // others move.
  std::set<std::vector<std::string>> userOrders, friendOrders;
  // Thirty worlds are built directly, with no server, and answered in the varied shape.
  for (std::uint64_t seed = 1; seed <= 30; ++seed) {
    SCOPED_TRACE(seed);
    sim::World world = sim::MakeDemoWorld(seed, kStart);
    world.shape = AnswerShape::kVaried;
    sim::Account& account = world.accounts.at("10001");
    struct Read {
      const char* script;
      const char* form;
      bool friendList;
    };
    for (const Read& read :
         {Read{"card_user_mainpage", "code=&uin=10001", false},
          Read{"card_user_list", "type=1&uin=10001", true},
          Read{"card_user_money_draw", "1=1", false}, Read{"card_user_money_draw", "1=1", false}}) {
      const auto text =
          sim::RunGameScript(world, account, read.script, sim::FormItems::Parse(read.form), kStart);
      // The script must return an answer before it is parsed.
      ASSERT_TRUE(text);
      pugi::xml_document doc;
      ASSERT_TRUE(doc.load_string(text->c_str())) << *text;
      ExpectPinnedAttributes(doc.document_element(), read.friendList, read.script);
      if (read.friendList) {
        friendOrders.insert(AttributeNames(doc.document_element().first_child()));
      } else if (const pugi::xml_node user = doc.document_element().child("User")) {
        userOrders.insert(AttributeNames(user));
      }
    }
    // A refusal built directly must also keep message in second place.
    const std::string refusal = sim::RefusalXml(world, -2001, "不行");
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(refusal.c_str()));
    ExpectPinnedAttributes(doc.document_element(), false, "refusal");
  }
  EXPECT_GT(userOrders.size(), 1u);
  EXPECT_GT(friendOrders.size(), 1u);
}

TEST(SimShapeWriter, ShapesByName) {
  for (const AnswerShape shape : kShapes) EXPECT_EQ(sim::ShapeByName(sim::ShapeName(shape)), shape);
  EXPECT_EQ(sim::ShapeNames(), (std::vector<std::string>{"plain", "varied"}));
  // Lookup is case-sensitive: "Varied" and "" both give no shape, and default options use plain.
  EXPECT_EQ(sim::ShapeByName("Varied"), std::nullopt);
  EXPECT_EQ(sim::ShapeByName(""), std::nullopt);
  EXPECT_EQ(sim::SimOptions{}.shape, AnswerShape::kPlain);
}

}  // namespace
}  // namespace vandri::test
