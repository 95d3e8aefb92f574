/*
 * Checks each of three TCardSet switches (buying, selling, handing in sets): with it off, the step
 * sends no request to its script and logs its own line instead. Each case clears the server
 * journal after saving the settings, so Requests sees only that step's traffic.
 */
#include <gtest/gtest.h>

#include "engine/StepEngine.h"

namespace vandri::test {
namespace {

using sim::Fault;
using sim::FaultKind;

class SwitchedOff : public StepHarness {};

TEST_F(SwitchedOff, EachSwitchLogsItsLineAndSendsNothing) {
  struct Case {
    bool TCardSet::*setting;
    std::function<void(EngineFamilies&)> step;
    const char* script;
    const char* line;
  };
  const Case cases[] = {
      {&TCardSet::buyCards, [](EngineFamilies& e) { e.buySell.Buy(1101); }, "card_market_npc_buy",
       "[系统]系统设置不自动买卡。"},
      {&TCardSet::sellCards,
       [](EngineFamilies& e) {
         // Fills both boxes and the stoves with cards, so only the switch can keep the sell check
         // from selling.
         for (auto* box : {&e.context.tables.changebox, &e.context.tables.storebox}) {
           for (auto& row : *box)
             row.record.CardId = 1301, row.record.ThemeId = 13, row.record.Price = 10;
         }
         for (auto& stove : e.context.tables.stovebox) stove.record.CardId = 1114;
         e.buySell.SellCheck(true);
       },
       "card_market_npc_sell", "[系统]当前系统设置为不自动卖卡。"},
      {&TCardSet::handInSets, [](EngineFamilies& e) { e.collection.SubmitCheck(); },
       "card_collection_add", "[系统]魔卡设置不自动提交提交卡片组。"},
  };
  for (const auto& c : cases) {
    TCardSet sets = NewCardSet();
    sets.*c.setting = false;
    settings.SaveCardSet(sets);
    server->ClearJournal();
    RunStep(c.step);
    EXPECT_TRUE(Requests(c.script).empty()) << c.script;
    const auto texts = StepTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), c.line), texts.end()) << c.line;
  }
}

}  // namespace
}  // namespace vandri::test
