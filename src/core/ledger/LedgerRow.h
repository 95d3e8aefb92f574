#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "core/engine/EngineEvents.h"

namespace vandri {

// One event as the ledger keeps it: the same columns for every kind, each kind filling the ones
// it has. The database, the CSV and the JSON stream all write these columns.
struct LedgerRow {
  std::int64_t id = 0;  // the ledger's own number, from 1; 0 before the row is written
  BeijingTime time;
  std::string account;
  std::string kind;  // EventKindName
  std::int64_t logId = 0;
  std::optional<std::int64_t> card;
  std::string name;
  std::optional<std::int64_t> count;
  std::string cardsOut;  // card ids joined by "|"
  std::optional<std::int64_t> price;
  std::optional<std::int64_t> amount;  // the money a reward brought
  std::optional<std::int64_t> money;
  std::optional<std::int64_t> mana;
  std::string stove;  // "own", "friend", "guest"
  std::string box;    // "exchange", "safe"
  std::string friendUin;
  std::optional<std::int64_t> theme;
  std::optional<std::int64_t> gift;
  std::optional<std::int64_t> question;
  std::string source;  // "desk", "terminal", "page"
};

LedgerRow RowOf(const EngineEvent& event);

// The columns after the five every row has (id, time, account, kind, log id), in the order the
// table and the CSV give them.
struct LedgerColumn {
  const char* name;
  std::variant<std::optional<std::int64_t> LedgerRow::*, std::string LedgerRow::*> member;
};
std::span<const LedgerColumn> DetailColumns();

// A Beijing calendar day as the ledger names it: "2023-11-15".
std::string DayOf(BeijingTime time);
// The first moment of a day named so; nothing for a text that names no day.
std::optional<BeijingTime> DayStart(const std::string& day);
// The day `days` after (or before) `day`.
std::string DayAfter(const std::string& day, int days);
// A moment for scripts: "2023-11-15T06:13:20.000+08:00".
std::string IsoTime(BeijingTime time);

}  // namespace vandri
