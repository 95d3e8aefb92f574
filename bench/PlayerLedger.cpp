/*
 * Writes a synthetic ledger for player 10001 through the real Ledger. Events come in cycles of 13,
 * with cycle starts spaced 20 minutes back from `end`. Money and mana walk randomly from 50 000
 * and 120 across the whole file, and the fixed seed makes equal arguments give equal files.
 */
#include "PlayerLedger.h"

#include <random>

#include "core/ledger/Ledger.h"
#include "core/ledger/LedgerRow.h"

namespace vandri::bench {
namespace {

constexpr std::int64_t kMinuteMs = 60'000;
constexpr std::int64_t kCycleMs = 20 * kMinuteMs;
constexpr int kCycleEvents = 13;

}  // namespace

void WritePlayerLedger(const std::filesystem::path& file, std::int64_t events, BeijingTime end) {
  Ledger ledger(file);
  std::mt19937_64 random(36);
  // Rounds up, so a partial last cycle still gets written: 100 events give 8 cycles, and the
  // eighth stops after 9 rows.
  const std::int64_t cycles = (events + kCycleEvents - 1) / kCycleEvents;
  std::int64_t money = 50'000, mana = 120, written = 0;
  for (std::int64_t c = 0; c < cycles && written < events; ++c) {
    // A cycle starts a little early or late, and its events follow a few seconds apart.
    std::int64_t t = end.unixMs - (cycles - 1 - c) * kCycleMs +
                     static_cast<std::int64_t>(random() % 120'000) - 60'000;
    // Each row moves the time on by 1 to 5 seconds and takes the count written so far as its
    // number; once `events` rows exist, the cycle's remaining writes do nothing.
    const auto write = [&](EventPayload what, std::optional<std::int64_t> knownMoney,
                           std::optional<std::int64_t> knownMana) {
      if (written == events) return;
      t += 1000 + static_cast<std::int64_t>(random() % 4000);
      ledger.Insert(RowOf(EngineEvent{"10001", BeijingTime{t}, static_cast<std::uint64_t>(written),
                                      knownMoney, knownMana, std::move(what)}));
      ++written;
    };
    // Moves a value by a random amount in [-down, up-1] and never below zero: step(mana, 3, 4)
    // changes it by -3 to +3, purchases drift money down and sales drift it up.
    const auto step = [&](std::int64_t& value, int down, int up) {
      value = std::max<std::int64_t>(
          0, value + static_cast<std::int64_t>(random() % (down + up)) - down);
      return value;
    };
    write(events::PlayerRead{}, money, mana);
    for (int i = 0; i < 2; ++i) {
      write(events::CardOutOfStove{1304, "天秤座", StoveKind::kOwn, BoxKind::kExchange}, {},
            step(mana, 3, 4));
    }
    for (int i = 0; i < 2; ++i) {
      write(events::CardIntoStove{1304, "天秤座", StoveKind::kOwn, {}}, {}, step(mana, 4, 5));
    }
    for (int i = 0; i < 3; ++i) write(events::Purchase{1201, "白羊座", 10}, step(money, 40, 5), {});
    for (int i = 0; i < 3; ++i) write(events::Sale{1202, "金牛座", 30}, step(money, 5, 45), {});
    write(events::StorageMove{1305, "天蝎座", BoxKind::kSafe}, {}, {});
    write(events::MarketExchange{1306, "射手座", 1, {1201, 1202}}, {}, {});
  }
}

}  // namespace vandri::bench
