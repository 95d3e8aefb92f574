/*
 * Checks the practice server's generated card catalogue. A seed must fix the catalogue completely,
 * and the catalogue must hold each kind of theme, price and recipe that the tests below rely on.
 * Its served XML form must load back to the same text, and malformed input must throw. A last test
 * starts and stops a server many times in a row.
 */
#include <gtest/gtest.h>

#include <map>
#include <pugixml.hpp>
#include <set>

#include "sim/Catalogue.h"
#include "core/session/Charset.h"

namespace vandri::test {
namespace {

TEST(SimCatalogue, IsDeterministicAndHasEveryKindOfCard) {
  // The same seed must give byte-identical XML and a different seed different XML, so everything
  // in the catalogue follows from the seed alone.
  const sim::Catalogue c = sim::GenerateCatalogue(42);
  EXPECT_EQ(sim::CardInfoXml(c), sim::CardInfoXml(sim::GenerateCatalogue(42)));
  EXPECT_NE(sim::CardInfoXml(c), sim::CardInfoXml(sim::GenerateCatalogue(43)));

  std::set<int> types;
  for (const sim::Theme& t : c.themes) types.insert(t.type);
  // The theme types present are exactly 0, 1 and 5, no more and no fewer.
  EXPECT_EQ(types, (std::set<int>{0, 1, 5}));
  std::map<int, int> prices;
  std::set<int> ids;
  bool longName = false;
  for (const sim::Card& card : c.cards) {
    ++prices[card.price];
    EXPECT_TRUE(ids.insert(card.id).second) << card.id;
    // Names are measured in GBK bytes, not UTF-8 bytes. At least one name must pass 40 GBK bytes.
    longName |= GbkLength(card.name) > 40;
  }
  EXPECT_TRUE(longName);
  EXPECT_GT(prices[10], 0);
  EXPECT_GT(prices[20], 0);
  EXPECT_GT(prices[40], 0);
  bool doubled = false;
  for (const sim::Recipe& r : c.recipes) {
    // A recipe may name the same source card twice, and at least one such recipe must exist. Every
    // source, doubled or not, must be a card of the catalogue.
    doubled |= r.from[0] == r.from[1] || r.from[1] == r.from[2] || r.from[0] == r.from[2];
    for (int source : r.from) EXPECT_NE(c.FindCard(source), nullptr);
  }
  EXPECT_TRUE(doubled);
  // At least one theme gift must name a gift id that matches no gift, so code reading the
  // catalogue meets a dangling reference.
  const bool missingGift =
      std::any_of(c.themeGifts.begin(), c.themeGifts.end(), [&](const sim::ThemeGift& p) {
        return std::none_of(c.gifts.begin(), c.gifts.end(),
                            [&](const sim::Gift& g) { return g.id == p.giftId; });
      });
  EXPECT_TRUE(missingGift);
}

TEST(SimCatalogue, LoadsTheServedFormBack) {
  const sim::Catalogue c = sim::GenerateCatalogue(5);
  // This is a round trip: loading the served XML and serving it again must give the same text.
  const sim::Catalogue back = sim::LoadCatalogue(sim::CardInfoXml(c));
  EXPECT_EQ(sim::CardInfoXml(back), sim::CardInfoXml(c));
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(sim::CardInfoXml(c).c_str()));
  // The comb element for card 1109 lists its three source cards, comma-separated, in the order
  // 1101, 1102, 1103.
  EXPECT_STREQ(doc.document_element()
                   .find_child_by_attribute("comb", "id", "1109")
                   .attribute("from")
                   .value(),
               "1101,1102,1103");
  // An empty card_info root and text that is not XML both raise CatalogueError rather than giving
  // an empty catalogue.
  EXPECT_THROW(sim::LoadCatalogue("<card_info/>"), sim::CatalogueError);
  EXPECT_THROW(sim::LoadCatalogue("not xml"), sim::CatalogueError);
}

}  // namespace
}  // namespace vandri::test

#include "sim/SimServer.h"

namespace vandri::test {
namespace {

// A server stopped right after it started must stop: the accept loop may not have begun yet.
TEST(SimServerLifetime, StopsRightAfterStarting) {
  // The start and stop are repeated 200 times, so a stop that races the start of the accept loop
  // is likely to occur at least once.
  for (int i = 0; i < 200; ++i) {
    sim::SimServer server(sim::SimOptions{});
    server.Start();
    server.Stop();
  }
}

}  // namespace
}  // namespace vandri::test
