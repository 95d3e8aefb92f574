#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/data/AnswerTree.h"
#include "core/data/GameTables.h"
#include "core/session/GameRequest.h"

namespace vandri {

// The readers of the main page answer (`card_user_mainpage`), read straight from its text or
// from its document (AnswerTree). They throw AnswerError when a required element is missing;
// what they wrote before stays.

// The envelope of an answer read as a tree, by the rules of the document's.
Envelope ReadEnvelope(const AnswerTree& page);

// The main page, step by step (the engine logs between the steps).
// The `hello` time; an AnswerError when it is missing or not a time a server may give.
std::int64_t ReadServerTime(const AnswerTree& page);
struct PlayerFacts {
  bool redVip = false;
  std::int32_t regTime = 0;
};
PlayerFacts FillPlayer(const AnswerTree& page, GameTables& tables);
// `box` is "changebox" or "storebox"; `table` the matching table. A `cur` outside 0 to
// kMaxBoxSlots is an AnswerError, and the table stays as it was.
void FillBox(const AnswerTree& page, const char* box, Table<TBoxSlot>& table,
             const GameTables& tables);
// Fills the eight stove positions; answers LastOwnStove and, when position 6 names a second card
// in a friend's stove, the friend whose stove the second read asks about.
struct StoveFacts {
  std::int32_t lastOwnStove = 0;
  std::optional<std::string> secondFriend;
};
StoveFacts FillStoves(const AnswerTree& page, GameTables& tables);
void SelectActiveProp(const AnswerTree& page, GameTables& tables);
// The second friend stove's answer into position 7.
void FillSecondFriendStove(const AnswerTree& page, GameTables& tables);

inline constexpr std::size_t kStovePositions = 8;
// More places than any box or stove row of the game has; a larger `cur` is refused.
inline constexpr std::int32_t kMaxBoxSlots = 1000;

}  // namespace vandri
