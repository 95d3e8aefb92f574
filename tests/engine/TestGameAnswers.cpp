/*
 * Checks how the engine reads the game's answers. A nickname with a bare ampersand survives, an
 * answer replaced by a web page costs one failure line and changes nothing, and answers read the
 * same under any root name. The last suite also follows error codes: a refusal with its message
 * logged, a code question, a lost session with its resend, and malformed pages each refused once.
 */
#include <gtest/gtest.h>

#include "engine/StepEngine.h"

namespace vandri::test {
namespace {

using sim::Fault;
using sim::FaultKind;

class GameAnswers : public StepHarness {};

TEST_F(GameAnswers, ANicknameWithABareAmpersandIsShownWhole) {
  server->WithWorld(
      [](sim::World& w) { return w.FindAccount("10001")->nick = "Tom&Jerry魔卡", 0; });
  // The nickname keeps the text after the ampersand.
  RunStep([](EngineFamilies& e) { EXPECT_EQ(e.context.tables.player.UserNick, "Tom&Jerry魔卡"); });
}

// One action whose answer is replaced by a web page that is well-formed XML.
struct PageCase {
  const char* name;
  // The script the fault replaces, under /cgi-bin/, and whose requests are counted.
  const char* script;
  // Cards put into the exchange box before the action.
  std::vector<int> exchangeBox;
  std::function<void(EngineFamilies&)> act;
  // The only step text the action may log.
  const char* failure;
};

// Lets gtest print a case by its name.
void PrintTo(const PageCase& c, std::ostream* os) {
  *os << c.name;
}

class AWebPageAnswer : public StepHarness, public ::testing::WithParamInterface<PageCase> {};

// What a success would have changed: the boxes and the money.
std::vector<std::string> Holdings(EngineFamilies& e) {
  std::vector<std::string> held{e.context.tables.player.UserMoney};
  for (const auto* box : {&e.context.tables.changebox, &e.context.tables.storebox}) {
    for (const auto& row : *box) held.push_back(std::to_string(row.record.CardId));
  }
  return held;
}

TEST_P(AWebPageAnswer, IsOneFailureLineAndChangesNothing) {
  const PageCase& c = GetParam();
  Choose(11, 1, 11, 1, false);
  Boxes(c.exchangeBox, {});
  server->AddFault(std::string("/cgi-bin/") + c.script, Fault{FaultKind::kWebPage});
  RunStep([&](EngineFamilies& e) {
    const auto before = Holdings(e);
    c.act(e);
    EXPECT_EQ(Holdings(e), before);
  });
  // Exactly one request: a web page is not retried, and no code prompt is raised.
  EXPECT_EQ(Requests(c.script).size(), 1u);
  EXPECT_EQ(StepTexts(), std::vector<std::string>{c.failure});
  EXPECT_EQ(host.Prompts(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Actions, AWebPageAnswer,
    ::testing::Values(PageCase{"Purchase",
                               "card_market_npc_buy",
                               {1101},
                               [](EngineFamilies& e) { e.buySell.Buy(1108); },
                               "[魔卡]购买卡片信息失败。"},
                      PageCase{"Exchange",
                               "card_market_npc_exchange",
                               {1301},
                               [](EngineFamilies& e) {
                                 e.progress.Build(1);
                                 e.progress.CountBoth();
                                 // Gives the exchange check one shop card to consider.
                                 e.context.tables.ShopCard1.Append(TMarketCard{1101, "", 11, 0});
                                 e.market.ExchangeCheck();
                               },
                               "[魔卡]和商城交换卡片失败。"},
                      PageCase{"StorageMove",
                               "card_user_storage_exchange",
                               {1101},
                               [](EngineFamilies& e) {
                                 // A ticked card gives PutIntoSafe something to move.
                                 e.context.tables.changebox.At(0).checked = true;
                                 e.collection.PutIntoSafe();
                               },
                               "[魔卡]移动卡片失败。"},
                      PageCase{"MoneyDraw",
                               "card_user_money_draw",
                               {1101},
                               [](EngineFamilies& e) { e.rewards.MoneyDraw(); },
                               "[魔卡]领取每日奖励失败。"}),
    [](const ::testing::TestParamInfo<PageCase>& info) { return info.param.name; });

// The game promises no name for its answers' root: an action and the main page read the same
// answers under any, and refuse a web page whatever its root's case.
struct RootedAnswer {
  const char* name;
  const char* script;
  std::function<void(EngineFamilies&)> act;
  std::string page;  // a successful answer, '@' standing for the root's name
  const char* success;
  const char* refusal;  // what the game's message "卡片不足" logs
  const char* failure;
};

void PrintTo(const RootedAnswer& c, std::ostream* os) {
  *os << c.name;
}

const RootedAnswer kRootedAnswers[] = {
    {"Action", "card_user_vip_dailygift", [](EngineFamilies& e) { e.rewards.VipDailyGift(); },
     "<@ code=\"0\"/>", "[魔卡]领取红钻每日奖励成功。", "[魔卡]卡片不足",
     "[魔卡]领取红钻每日奖励失败。"},
    {"MainPage", "card_user_mainpage", [](EngineFamilies& e) { e.gameData.ReadMainPage(); },
     "<?xml version='1.0'?>\n<@ code='0'>\n <hello time='1700000000'/>\n"
     " <user nick='Tom' money='4321'/>\n <changebox cur='1'><card slot='0' id='1101'/></changebox>"
     "<storebox cur='0'/><stovebox cur='3'/><info><prop id='0' expire='0'/></info>\n</@>",
     "[魔卡]用户信息获取成功。", "卡片不足", "[魔卡]获取用户信息失败。"},
};

// Puts the root name in place of each '@': with root, <@ code="0"/> becomes <root code="0"/>.
std::string Rooted(const std::string& pattern, const std::string& root) {
  std::string text;
  for (const char c : pattern) c == '@' ? text += root : text += c;
  return text;
}

// One host's question numbers are an engine's: one code question per test.
class AnswersUnderAnyRoot
    : public StepHarness,
      public ::testing::WithParamInterface<std::tuple<RootedAnswer, std::string>> {
 protected:
  // Runs the case's action once on a freshly read engine, the first answers served byte for
  // byte; answers the log texts of the action alone.
  std::vector<std::string> Run(const std::vector<std::string>& answers) {
    const RootedAnswer& c = std::get<0>(GetParam());
    // Texts logged before the action are skipped by their count. The journal is cleared so
    // Requests sees this run only.
    std::size_t mark = 0;
    RunStep([&](EngineFamilies& e) {
      mark = host.Texts().size();
      server->ClearJournal();
      // A lost session restarts the running engine, so the request can be sent again.
      host.onSessionLost = [this] { running->Post(commands::Start{}); };
      for (const std::string& body : answers) {
        // Queues one body fault per given answer for the case's script.
        server->AddFault(std::string("/cgi-bin/") + c.script, Fault{FaultKind::kBody, 0, body});
      }
      c.act(e);
      host.onSessionLost = nullptr;
    });
    const auto texts = host.Texts();
    return {texts.begin() + static_cast<std::ptrdiff_t>(mark), texts.end()};
  }
  static bool Logged(const std::vector<std::string>& texts, const std::string& line) {
    return std::find(texts.begin(), texts.end(), line) != texts.end();
  }
};

TEST_P(AnswersUnderAnyRoot, ReadAlikeAndWebPagesAreRefused) {
  const auto& [c, root] = GetParam();
  // A success logs its success line and no failure.
  auto texts = Run({Rooted(c.page, root)});
  EXPECT_TRUE(Logged(texts, c.success));
  EXPECT_FALSE(Logged(texts, c.failure));

  // A refusal code with a message logs the case's refusal text.
  texts = Run({Rooted("<@ code=\"-2001\" message=\"&#21345;片不足\"/>", root)});
  EXPECT_TRUE(Logged(texts, c.refusal));

  texts = Run({Rooted("<@ code=\"-1103\"/>", root)});
  // Prompts counts across the whole test; this is the first and only code question.
  EXPECT_EQ(host.Prompts(), 1);
  EXPECT_EQ(Requests(c.script).size(), 1u);  // the prompt was cancelled: nothing resent

  // The resend after the player starts again gets the server's own answer.
  texts = Run({Rooted("<@ message='登录超时' code='-1001'/>", root)});
  EXPECT_TRUE(Logged(texts, "[魔卡]系统提示:需要重新打开软件重新登录。"));
  // The first request and the one resent after the restart; no fault is left for the resend.
  EXPECT_EQ(Requests(c.script).size(), 2u);

  // Each page must be refused with exactly one failure line: an html root in any letter case, text
  // after the root, an unclosed root, and two roots.
  for (const std::string& page : std::vector<std::string>{
           "<html><body>Error</body></html>", "<HTML code=\"0\"/>",
           "<Html code='0'><user money='1'/></Html>", Rooted("<@ code=\"0\"/>trailing text", root),
           Rooted("<@ code=\"0\"><user/>", root), Rooted("<@ code=\"0\"/><@/>", root)}) {
    SCOPED_TRACE(page);
    texts = Run({page});
    EXPECT_EQ(std::count(texts.begin(), texts.end(), c.failure), 1);
    EXPECT_FALSE(Logged(texts, c.success));
  }
  // None of the refused pages brought another prompt.
  EXPECT_EQ(host.Prompts(), 1);
}

// Two answers times three roots gives six instances, named like MainPage_root.
INSTANTIATE_TEST_SUITE_P(
    Answers, AnswersUnderAnyRoot,
    ::testing::Combine(::testing::ValuesIn(kRootedAnswers),
                       ::testing::Values("QQHOME", "root", "Answer")),
    [](const ::testing::TestParamInfo<std::tuple<RootedAnswer, std::string>>& info) {
      return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param);
    });

}  // namespace
}  // namespace vandri::test
