/*
 * Step tests of the collection actions, each run once on the engine thread through StepHarness.
 * The first test ticks three cards in the exchange box and moves them into the safe, which has a
 * single free slot. The second test holds all of theme 11 across both boxes, hands in the first
 * set, and checks that the two chosen sets then trade places, both in the settings file and in
 * memory.
 */
#include <gtest/gtest.h>

#include "engine/StepEngine.h"

namespace vandri::test {
namespace {

using sim::Fault;
using sim::FaultKind;

class Collection : public StepHarness {};

TEST_F(Collection, StoringThreeTickedCardsIntoOneEmptySlotMovesTheFirst) {
  // Seven safe cards fill slots 0-6 and leave slot 7 as the only free slot.
  Boxes({1101, 1102, 1103}, {1301, 1302, 1303, 1304, 1305, 1306, 1307});
  RunStep([](EngineFamilies& e) {
    for (int slot : {0, 1, 2}) e.context.tables.changebox.At(slot).checked = true;
    e.collection.PutIntoSafe();
    EXPECT_EQ(e.context.tables.storebox.At(7).record.CardId, 1101);
    EXPECT_FALSE(e.context.tables.changebox.At(0).checked);
    // With slot 7 taken, slots 1 and 2 have no room left, so they stay ticked and unsent.
    EXPECT_TRUE(e.context.tables.changebox.At(1).checked);  // no room left for it
  });
  const auto sent = Requests("card_user_storage_exchange");
  ASSERT_EQ(sent.size(), 1u);
  // src=0 is the exchange box's slot 0 and desc=7 is the safe's one free slot.
  EXPECT_EQ(sent[0].body, "type=0&uin=10001&src=0&desc=7");
  EXPECT_NE(StepTexts()[0].find("】从换卡箱移动到保险箱成功。"), std::string::npos);
}

TEST_F(Collection, HandingInTheFirstSetSwapsTheSetsInTheSettingsFile) {
  Choose(11, 1, 12, 2);
  std::vector<int> all;
  for (int id = 1101; id <= 1114; ++id) all.push_back(id);
  // Cards 1101-1110 go into the exchange box and 1111-1114 into the safe.
  Boxes(std::vector<int>(all.begin(), all.begin() + 10),
        std::vector<int>(all.begin() + 10, all.end()));
  RunStep([](EngineFamilies& e) { e.collection.SubmitCheck(); });
  const auto sent = Requests("card_collection_add");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].body, "theme=11&themetype=0&giftid=1");
  TCardSet saved;
  // The saved file is loaded directly, so the swap is checked on disk and not only in the store's
  // memory.
  settings.Files().LoadCardSet("10001", saved);
  EXPECT_EQ(std::tie(saved.firstTheme, saved.firstGift, saved.secondTheme, saved.secondGift),
            std::make_tuple(12, 2, 11, 1));
  EXPECT_EQ(settings.CardSet().firstTheme, 12);
}

}  // namespace
}  // namespace vandri::test
