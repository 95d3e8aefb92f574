/*
 * Builds engine events for ledger tests. At stamps one event for account "10001" at a given Unix
 * millisecond, with optional money and mana. OneOfEveryKind lists 21 events, one of each payload
 * kind (three for stove removals and two for stove entries), an hour apart with log ids counting
 * up from 1.
 */
#pragma once

#include <string>
#include <vector>

#include "core/engine/EngineEvents.h"

namespace vandri::test {

// 2023-11-15 06:13:20 Beijing.
inline constexpr std::int64_t kLedgerStartMs = 1'700'000'000'000;
inline constexpr std::int64_t kHourMs = 3'600'000;

// The time is passed to BeijingTime as Unix milliseconds; money and mana stay empty unless given.
inline EngineEvent At(std::int64_t unixMs, std::uint64_t logId, EventPayload what,
                      std::optional<std::int64_t> money = std::nullopt,
                      std::optional<std::int64_t> mana = std::nullopt) {
  return EngineEvent{"10001", BeijingTime{unixMs}, logId, money, mana, std::move(what)};
}

// One event of every kind, an hour apart, the way an engine tells them.
inline std::vector<EngineEvent> OneOfEveryKind() {
  std::int64_t t = kLedgerStartMs;
  std::uint64_t id = 0;
  // Each call first adds an hour and pre-increments the id. The first event therefore sits at
  // 1'700'003'600'000 with id 1, and the twenty-first sits at start plus 21 hours with id 21.
  auto next = [&](EventPayload what, std::optional<std::int64_t> money = std::nullopt,
                  std::optional<std::int64_t> mana = std::nullopt) {
    t += kHourMs;
    return At(t, ++id, std::move(what), money, mana);
  };
  // The Purchase and Sale names carry a comma, double quotes and a line break, so whatever stores
  // these events meets those characters.
  return {
      next(events::PlayerRead{}, 1000, 12),
      next(events::CardIntoStove{1304, "天秤座", StoveKind::kOwn, {}}),
      next(events::CardIntoStove{1305, "射手座", StoveKind::kFriend, "20001"}),
      next(events::CardOutOfStove{1304, "天秤座", StoveKind::kOwn, BoxKind::kSafe}, 1040),
      next(events::CardOutOfStove{1305, "射手座", StoveKind::kFriend, BoxKind::kExchange}, 1080),
      next(events::CardOutOfStove{2201, "大熊座", StoveKind::kGuest, BoxKind::kExchange}, 1100),
      next(events::Purchase{1201, "白羊, \"一\"", 10}, 1090),
      next(events::Sale{1202, "金牛\n二", 10}, 1100),
      next(events::MarketExchange{1203, "双子", 2, {1207, 1208}}),
      next(events::StorageMove{1203, "双子", BoxKind::kSafe}),
      next(events::SetHandedIn{11, 1, 901, "星座"}),
      next(events::MoneyDraw{150}, 1250),
      next(events::RedDiamondReward{}),
      next(events::RandomCard{1209, "巨蟹"}),
      next(events::CodeAsked{1}),
      next(events::CodeAnswered{1, AnswerSource::kPage}),
      next(events::CodeCancelled{2}),
      next(events::SessionLost{}),
      next(events::Started{}),
      next(events::Paused{}),
      next(events::Closed{}),
  };
}

}  // namespace vandri::test
