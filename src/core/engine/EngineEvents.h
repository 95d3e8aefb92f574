#pragma once

// What the engine did, as typed values: one event beside each log line that records a change in
// the game, and a few of the engine's own (a question, a start or pause, the end). The ledger,
// the remote notices and the terminal's JSON stream read these, never the log texts. This header
// stays small, because every front's file includes it through EngineHost.h.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/session/BeijingTime.h"

namespace vandri {

// Where a card went or came from.
enum class StoveKind {
  kOwn,     // one of the player's own stoves
  kFriend,  // a friend's stove
  kGuest,   // the guest slot of the player's stove: a friend's card, pinned
};
enum class BoxKind { kExchange, kSafe };
// Which front typed the answer to a verification question.
enum class AnswerSource { kDesk, kTerminal, kPage };

namespace events {

// `name` is the card's name as the log line gives it, so that the record still reads when the
// catalogue has changed.
struct CardIntoStove {
  std::int32_t card = 0;
  std::string name;
  StoveKind stove = StoveKind::kOwn;
  std::string friendUin;  // a friend's stove: whose
};
struct CardOutOfStove {
  std::int32_t card = 0;
  std::string name;
  StoveKind stove = StoveKind::kOwn;
  BoxKind box = BoxKind::kExchange;  // where the card was put
};
struct Purchase {
  std::int32_t card = 0;
  std::string name;
  std::int32_t price = 0;
};
struct Sale {
  std::int32_t card = 0;
  std::string name;
  std::int32_t price = 0;
};
// Cards given to the market for `count` copies of `card`.
struct MarketExchange {
  std::int32_t card = 0;
  std::string name;
  std::int32_t count = 0;
  std::vector<std::int32_t> cardsOut;
};
struct StorageMove {
  std::int32_t card = 0;
  std::string name;
  BoxKind to = BoxKind::kSafe;
};
struct SetHandedIn {
  std::int32_t theme = 0;
  std::int32_t gift = 0;
  std::int32_t card = 0;  // the reward card, 0 when the answer names none the catalogue has
  std::string name;
};
// The daily money reward.
struct MoneyDraw {
  std::int64_t amount = 0;
};
struct RedDiamondReward {};
struct RandomCard {
  std::int32_t card = 0;
  std::string name;
};
// The main page was read: the money and mana it gave are the event's.
struct PlayerRead {};
struct CodeAsked {
  int question = 0;
};
struct CodeAnswered {
  int question = 0;
  AnswerSource source = AnswerSource::kDesk;
};
// Cancelled, answered empty, or the picture could not be shown.
struct CodeCancelled {
  int question = 0;
};
struct SessionLost {};
struct Started {};
struct Paused {};
// The engine thread is ending.
struct Closed {};

}  // namespace events

using EventPayload =
    std::variant<events::CardIntoStove, events::CardOutOfStove, events::Purchase, events::Sale,
                 events::MarketExchange, events::StorageMove, events::SetHandedIn,
                 events::MoneyDraw, events::RedDiamondReward, events::RandomCard,
                 events::PlayerRead, events::CodeAsked, events::CodeAnswered, events::CodeCancelled,
                 events::SessionLost, events::Started, events::Paused, events::Closed>;

struct EngineEvent {
  std::string account;  // the QQ number the engine plays
  BeijingTime time;
  // The log entry the event stands beside; 0 for an event without a line of its own.
  std::uint64_t logId = 0;
  // The player's values after the change, where the game's answer gave them.
  std::optional<std::int64_t> money;
  std::optional<std::int64_t> mana;
  EventPayload what;
};

// The event's kind as the ledger, the CSV and the JSON stream spell it ("purchase", ...).
const char* EventKindName(const EventPayload& what);

}  // namespace vandri
