/*
 * Turns an engine event into the ledger's flat row and names Beijing calendar days. RowOf copies
 * the fields every event has, then visits the event's variant with Details, which fills only the
 * columns that kind carries and leaves the rest empty. The enum-to-text helpers give the words the
 * row stores. kDetailColumns pairs each column name with a pointer to its LedgerRow member, so
 * writers can walk the columns in one fixed order. DayOf, DayStart and DayAfter convert between
 * moments and "YYYY-MM-DD" names, and DayStart checks a name by turning its moment back into text.
 */
#include "core/ledger/LedgerRow.h"

#include <array>
#include <cstdio>

#include "core/session/TextUtil.h"

namespace vandri {
namespace {

const char* StoveName(StoveKind stove) {
  switch (stove) {
    case StoveKind::kOwn:
      return "own";
    case StoveKind::kFriend:
      return "friend";
    case StoveKind::kGuest:
      return "guest";
  }
  // A value outside the enum falls through the switch and is stored as "own".
  return "own";
}

const char* BoxName(BoxKind box) {
  return box == BoxKind::kSafe ? "safe" : "exchange";
}

const char* SourceName(AnswerSource source) {
  switch (source) {
    case AnswerSource::kDesk:
      return "desk";
    case AnswerSource::kTerminal:
      return "terminal";
    case AnswerSource::kPage:
      return "page";
  }
  // A value outside the enum falls through the switch and is stored as "desk".
  return "desk";
}

// Fills the columns each kind has.
struct Details {
  LedgerRow& row;

  void Card(std::int32_t card, const std::string& name) const {
    row.card = card;
    row.name = name;
  }
  void operator()(const events::CardIntoStove& e) const {
    Card(e.card, e.name);
    row.stove = StoveName(e.stove);
    row.friendUin = e.friendUin;
  }
  void operator()(const events::CardOutOfStove& e) const {
    Card(e.card, e.name);
    row.stove = StoveName(e.stove);
    row.box = BoxName(e.box);
  }
  void operator()(const events::Purchase& e) const {
    Card(e.card, e.name);
    row.price = e.price;
  }
  void operator()(const events::Sale& e) const {
    Card(e.card, e.name);
    row.price = e.price;
  }
  void operator()(const events::MarketExchange& e) const {
    Card(e.card, e.name);
    row.count = e.count;
    // Ids are joined with a bar only between them: {3, 7} gives "3|7", and an empty list leaves
    // the text empty.
    for (const std::int32_t out : e.cardsOut) {
      row.cardsOut += (row.cardsOut.empty() ? "" : "|") + std::to_string(out);
    }
  }
  void operator()(const events::StorageMove& e) const {
    Card(e.card, e.name);
    row.box = BoxName(e.to);
  }
  void operator()(const events::SetHandedIn& e) const {
    // A card of 0 leaves card and name unset, so such a row carries only theme and gift.
    if (e.card != 0) Card(e.card, e.name);
    row.theme = e.theme;
    row.gift = e.gift;
  }
  void operator()(const events::MoneyDraw& e) const { row.amount = e.amount; }
  void operator()(const events::RandomCard& e) const { Card(e.card, e.name); }
  void operator()(const events::CodeAsked& e) const { row.question = e.question; }
  void operator()(const events::CodeAnswered& e) const {
    row.question = e.question;
    row.source = SourceName(e.source);
  }
  void operator()(const events::CodeCancelled& e) const { row.question = e.question; }
  // The rest say all they have in their kind.
  template <class Other>
  void operator()(const Other&) const {}
};

using Optional = std::optional<std::int64_t> LedgerRow::*;
using Text = std::string LedgerRow::*;

// The order here is the column order after the five fixed ones; each entry's variant alternative
// tells a writer whether to read an optional number or a text.
constexpr std::array<LedgerColumn, 15> kDetailColumns = {{
    {"card", Optional{&LedgerRow::card}},
    {"name", Text{&LedgerRow::name}},
    {"count", Optional{&LedgerRow::count}},
    {"cards_out", Text{&LedgerRow::cardsOut}},
    {"price", Optional{&LedgerRow::price}},
    {"amount", Optional{&LedgerRow::amount}},
    {"money", Optional{&LedgerRow::money}},
    {"mana", Optional{&LedgerRow::mana}},
    {"stove", Text{&LedgerRow::stove}},
    {"box", Text{&LedgerRow::box}},
    {"friend", Text{&LedgerRow::friendUin}},
    {"theme", Optional{&LedgerRow::theme}},
    {"gift", Optional{&LedgerRow::gift}},
    {"question", Optional{&LedgerRow::question}},
    {"source", Text{&LedgerRow::source}},
}};

}  // namespace

LedgerRow RowOf(const EngineEvent& event) {
  LedgerRow row;
  row.time = event.time;
  row.account = event.account;
  row.kind = EventKindName(event.what);
  row.logId = static_cast<std::int64_t>(event.logId);
  row.money = event.money;
  row.mana = event.mana;
  // Details holds a reference to row, so the visit fills this row in place before it is returned.
  std::visit(Details{row}, event.what);
  return row;
}

std::span<const LedgerColumn> DetailColumns() {
  return kDetailColumns;
}

std::string DayOf(BeijingTime time) {
  const CivilTime civil = BeijingCivil(time);
  // Ten characters and the terminator for a four-digit year fit well inside sixteen bytes.
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", civil.year, civil.month, civil.day);
  return text;
}

std::optional<BeijingTime> DayStart(const std::string& day) {
  // Only the exact shape "NNNN-NN-NN" passes; "2023-1-5" is refused here.
  if (day.size() != 10 || day[4] != '-' || day[7] != '-') return std::nullopt;
  const auto year = ParseWholeNumber<int>(std::string_view(day).substr(0, 4));
  const auto month = ParseWholeNumber<int>(std::string_view(day).substr(5, 2));
  const auto date = ParseWholeNumber<int>(std::string_view(day).substr(8, 2));
  // The day has no upper bound here: "2023-02-30" parses and is refused by the round trip below.
  if (!year || !month || !date || *year < 1 || *month < 1 || *month > 12 || *date < 1) {
    return std::nullopt;
  }
  CivilTime civil;
  civil.year = *year;
  civil.month = *month;
  civil.day = *date;
  civil.hour = 0;
  const BeijingTime start = BeijingFromCivil(civil);
  // A 31st of a month of 30 days carries over into the next month: no such day.
  if (DayOf(start) != day) return std::nullopt;
  return start;
}

// DayAfter("2023-11-30", 1) takes that day's start, adds 12 hours and one day, and lands at noon
// of "2023-12-01"; a negative count steps back the same way.
std::string DayAfter(const std::string& day, int days) {
  const auto start = DayStart(day);
  // A text that names no day comes back unchanged rather than stepped.
  if (!start) return day;
  // Noon, so that the step never lands on a day's edge.
  return DayOf(BeijingTime{start->unixMs + 12 * 3'600'000LL + days * 86'400'000LL});
}

std::string IsoTime(BeijingTime time) {
  const CivilTime c = BeijingCivil(time);
  // The 29 characters of the ISO form fit in forty bytes with room to spare.
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d+08:00", c.year, c.month,
                c.day, c.hour, c.minute, c.second, c.millisecond);
  return text;
}

}  // namespace vandri
