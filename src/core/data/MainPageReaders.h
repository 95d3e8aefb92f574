#pragma once

#include <cstdint>
#include <optional>
#include <pugixml.hpp>
#include <string>

#include "core/data/GameTables.h"
#include "core/session/GameFacts.h"

namespace vandri {

// The readers of the main page answer (`card_user_mainpage`), from the document every action
// reads. They throw AnswerError when a required element is missing; what they wrote before stays.

// The main page, step by step (the engine logs between the steps).
// The `hello` time; an AnswerError when it is missing or not a time a server may give.
std::int64_t ReadServerTime(const pugi::xml_document& page);
struct PlayerFacts {
  bool redVip = false;
  std::int64_t regTime = 0;
};
PlayerFacts FillPlayer(const pugi::xml_document& page, GameTables& tables);
// `box` is "changebox" or "storebox"; `table` the matching table. A `cur` outside 0 to
// kMaxBoxSlots is an AnswerError, and the table stays as it was.
void FillBox(const pugi::xml_document& page, const char* box, Table<TBoxSlot>& table,
             const GameTables& tables);
// Fills the eight stove positions; answers LastOwnStove and, when position 6 names a second card
// in a friend's stove, the friend whose stove the second read asks about.
struct StoveFacts {
  std::int32_t lastOwnStove = 0;
  std::optional<std::string> secondFriend;
};
StoveFacts FillStoves(const pugi::xml_document& page, GameTables& tables);
void SelectActiveProp(const pugi::xml_document& page, GameTables& tables);
// The second friend stove's answer into position 7.
void FillSecondFriendStove(const pugi::xml_document& page, GameTables& tables);

inline constexpr std::size_t kStovePositions = game::kStovePositions;
// More places than any box or stove row of the game has; a larger `cur` is refused.
inline constexpr std::int32_t kMaxBoxSlots = 1000;

}  // namespace vandri
