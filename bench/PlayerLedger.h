#pragma once

#include <cstdint>
#include <filesystem>

#include "core/engine/EngineEvents.h"

namespace vandri::bench {

// A player's ledger of `events` rows at `file`, written with the real ledger as the engine writes
// it: a cycle about every 20 minutes of 13 events (the main page read, cards out of and into the
// stove, purchases, sales, a move to the safe box and an exchange), eleven of which know the money
// or the mana after them. The last cycle is at `end`, so the 14 days before it hold about 11 000
// points of money and mana whatever the size, and a million events span three years.
void WritePlayerLedger(const std::filesystem::path& file, std::int64_t events, BeijingTime end);

}  // namespace vandri::bench
