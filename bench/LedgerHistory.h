#pragma once

#include <cstddef>
#include <filesystem>

#include "core/session/Clock.h"

namespace vandri::bench {

// How a player's ledger fills: a cycle every half hour, day and night, each writing the 13
// events of an ordinary one (the player read with money and mana, stoves, a purchase and a
// sale, cards out of the stoves, a market move, a random card), so that 10 000 events reach
// back 16 days and the last 14 days hold the same rows whatever the size.
inline constexpr std::int64_t kCycleMs = 30 * 60 * 1000;
inline constexpr std::size_t kEventsPerCycle = 13;

// Writes `events` events of account 10001 with the real ledger into `file` (which must not
// exist), the last cycle ending just before `end`.
void WriteLedgerHistory(const std::filesystem::path& file, std::size_t events, BeijingTime end);

}  // namespace vandri::bench
