/*
 * Fills a ledger file with made-up history for account 10001. Cycle builds one cycle's 13 events
 * 1.5 seconds apart, carrying the log id, money and mana forward between cycles.
 * WriteLedgerHistory inserts them cycle by cycle until exactly the requested count is written.
 */
#include "LedgerHistory.h"

#include <vector>

#include "core/engine/EngineEvents.h"
#include "core/ledger/Ledger.h"

namespace vandri::bench {
namespace {

// One cycle's events, the money moving a little with each.
std::vector<EngineEvent> Cycle(std::int64_t startMs, std::uint64_t& logId, std::int64_t& money,
                               std::int64_t& mana) {
  std::vector<EngineEvent> cycle;
  std::int64_t t = startMs;
  auto add = [&](EventPayload what, bool knowsMoney, bool knowsMana = false) {
    t += 1500;
    // Only events flagged as knowing money or mana carry those values; the others leave them
    // empty.
    cycle.push_back(EngineEvent{"10001", BeijingTime{t}, ++logId,
                                knowsMoney ? std::optional(money) : std::nullopt,
                                knowsMana ? std::optional(mana) : std::nullopt, std::move(what)});
  };
  // Mana rises by 7 per cycle and wraps below 500; money ends each cycle 20 higher than it
  // started.
  mana = (mana + 7) % 500;
  add(events::PlayerRead{}, true, true);
  add(events::CardOutOfStove{1304, "天秤座", StoveKind::kOwn, BoxKind::kSafe}, true);
  add(events::CardIntoStove{1304, "天秤座", StoveKind::kOwn, {}}, false);
  add(events::CardOutOfStove{1305, "射手座", StoveKind::kFriend, BoxKind::kExchange}, true);
  add(events::CardIntoStove{1305, "射手座", StoveKind::kFriend, "20001"}, false);
  money -= 10;
  add(events::Purchase{1201, "白羊座", 10}, true);
  money -= 10;
  add(events::Purchase{1201, "白羊座", 10}, true);
  money += 10;
  add(events::Sale{1202, "金牛座", 10}, true);
  money += 30;
  add(events::Sale{1202, "金牛座", 10}, true);
  add(events::MarketExchange{1203, "双子座", 2, {1207, 1208}}, false);
  add(events::StorageMove{1203, "双子座", BoxKind::kSafe}, false);
  add(events::RandomCard{1209, "巨蟹座"}, false);
  add(events::PlayerRead{}, true, true);
  return cycle;
}

}  // namespace

void WriteLedgerHistory(const std::filesystem::path& file, std::size_t events, BeijingTime end) {
  Ledger ledger(file);
  // Rounded up: 20 events need 2 cycles, the first starting 60 minutes before `end`, and the loop
  // returns after the second cycle's seventh event.
  const std::size_t cycles = (events + kEventsPerCycle - 1) / kEventsPerCycle;
  std::int64_t start = end.unixMs - static_cast<std::int64_t>(cycles) * kCycleMs;
  std::uint64_t logId = 0;
  std::int64_t money = 1'000'000, mana = 0;
  std::size_t written = 0;
  for (std::size_t c = 0; c < cycles; ++c, start += kCycleMs) {
    for (const EngineEvent& event : Cycle(start, logId, money, mana)) {
      if (written++ == events) return;
      ledger.Insert(RowOf(event));
    }
  }
}

}  // namespace vandri::bench
