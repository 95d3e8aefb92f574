/*
 * Tests how CatalogueCache shares one read of each catalogue file among engines. The first Take of
 * a URL returns no tables, and that caller becomes the reader: it must Keep the tables it read, or
 * Drop the URL when the read fails. Other Take calls for the same URL wait until then, and get the
 * kept tables, or after a Drop the next caller becomes the reader. Tables stay cached only while
 * some caller still holds them, and Interrupt ends a wait whose quit check has turned true.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "core/engine/ActionRunner.h"
#include "core/engine/CatalogueCache.h"

namespace vandri::test {
namespace {

constexpr const char* kCards = "http://catalogue/card/mk/card_info.xml";
constexpr const char* kProps = "http://catalogue/card/mk/props.xml";

// A quit check that never asks to stop, so a Take that has to wait can only be ended by Keep or
// Drop.
auto Never() {
  return [] { return false; };
}

// One card is enough, since the tests compare only pointer identity and never the contents.
std::shared_ptr<const GameTables> SomeTables() {
  auto tables = std::make_shared<GameTables>();
  tables->card.Add(TCardInfo{7, "卡", 11, 10});
  return tables;
}

TEST(CatalogueCache, TheFirstAskReadsAndTheNextTakeItsTables) {
  CatalogueCache cache;
  // This empty answer makes the test the reader for kCards; without the Keep below, any later Take
  // of kCards would wait.
  EXPECT_FALSE(cache.Take(kCards, Never()).tables);
  const auto read = SomeTables();
  cache.Keep(kCards, read);
  EXPECT_EQ(cache.Take(kCards, Never()).tables, read);
  EXPECT_EQ(cache.Take(kCards, Never()).tables, read);
  // Each file on its own.
  EXPECT_FALSE(cache.Take(kProps, Never()).tables);
}

TEST(CatalogueCache, AFailedReadIsReadAgainByTheNext) {
  CatalogueCache cache;
  ASSERT_FALSE(cache.Take(kCards, Never()).tables);
  cache.Drop(kCards);
  // After the Drop, the next Take is handed the reader's turn again, so it also returns no tables.
  EXPECT_FALSE(cache.Take(kCards, Never()).tables);
}

TEST(CatalogueCache, AFileNobodyHoldsIsReadAgain) {
  CatalogueCache cache;
  ASSERT_FALSE(cache.Take(kCards, Never()).tables);
  auto read = SomeTables();
  cache.Keep(kCards, read);
  auto held = cache.Take(kCards, Never()).tables;
  read.reset();
  EXPECT_TRUE(cache.Take(kCards, Never()).tables) << "one engine still holds it";
  // Once the last shared pointer is gone the cache has nothing left to return, so the next Take
  // becomes a reader again.
  held.reset();
  EXPECT_FALSE(cache.Take(kCards, Never()).tables);
}

TEST(CatalogueCache, AnotherEngineWaitsForTheReadUnderWay) {
  CatalogueCache cache;
  ASSERT_FALSE(cache.Take(kCards, Never()).tables);
  // This Take blocks because the test thread's read is still under way; the Keep below wakes it
  // with that same pointer.
  auto waiter = std::async(std::launch::async, [&] { return cache.Take(kCards, Never()).tables; });
  const auto read = SomeTables();
  cache.Keep(kCards, read);
  EXPECT_EQ(waiter.get(), read);
}

TEST(CatalogueCache, AWaiterTakesTheTurnWhenTheReadFails) {
  CatalogueCache cache;
  ASSERT_FALSE(cache.Take(kCards, Never()).tables);
  auto waiter = std::async(std::launch::async, [&] { return cache.Take(kCards, Never()).tables; });
  cache.Drop(kCards);
  // The waiter wakes with no tables, which makes it the reader, so the third Take below must wait
  // for its Keep.
  EXPECT_FALSE(waiter.get());
  // The waiter reads now: a third one waits for it in turn.
  auto third = std::async(std::launch::async, [&] { return cache.Take(kCards, Never()).tables; });
  const auto read = SomeTables();
  cache.Keep(kCards, read);
  EXPECT_EQ(third.get(), read);
}

TEST(CatalogueCache, AQuitEndsTheWaitAtOnce) {
  CatalogueCache cache;
  ASSERT_FALSE(cache.Take(kCards, Never()).tables);
  std::atomic<bool> quitting{false};
  auto waiter = std::async(std::launch::async, [&] {
    try {
      cache.Take(kCards, [&] { return quitting.load(); });
    } catch (const EngineQuit&) {
      return true;
    }
    return false;
  });
  // The flag is set before Interrupt so that the waiter, once woken, finds its quit check true and
  // throws EngineQuit.
  quitting = true;
  cache.Interrupt();
  EXPECT_TRUE(waiter.get());
  // The read under way is still the reader's.
  const auto read = SomeTables();
  // The interrupted waiter never became the reader, so this thread's Keep still serves the Takes
  // that follow.
  cache.Keep(kCards, read);
  EXPECT_EQ(cache.Take(kCards, Never()).tables, read);
}

}  // namespace
}  // namespace vandri::test
