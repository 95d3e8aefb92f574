#pragma once

// What the next cycle would do, worked out before it runs: the cycle's steps in their order,
// rehearsed on a copy of the tables with the decisions the engine takes when it acts
// (Decisions.h). Where an action's effect on the tables is known before its answer (a sale, a
// move between the boxes, a step a setting holds back) the rehearsal applies it and goes on;
// at the first action whose outcome only the game's answer tells (a purchase, a draw, a refine,
// where a finished card goes, the market's next offers) the plan ends.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/data/GameTables.h"
#include "core/engine/EngineSnapshot.h"
#include "core/session/BeijingTime.h"
#include "core/settings/SettingsRecords.h"

namespace vandri {

// The cycle's pacing: a first pause before its steps, the full cycle only when the pause
// between cycles is longer than kFullCycleSeconds, and that pause when the market is not read.
inline constexpr std::chrono::milliseconds kCycleFirstPause{10000};
inline constexpr std::int32_t kFullCycleSeconds = 20;
inline constexpr std::int32_t kNoMarketSeconds = 300;

struct PlannedAction {
  // One kind for each request an action sends.
  enum class Kind {
    kReadMainPage,  // card_user_mainpage
    kReadMarket,    // card_market_npc_exchange_read
    kMoneyDraw,     // card_user_money_draw
    kVipGift,       // card_user_vip_dailygift
    kDraw,          // card_user_random_get
    kStore,         // card_user_storage_exchange, into the safe box
    kSell,          // card_market_npc_sell
    kExchange,      // card_market_npc_exchange
    kBuy,           // card_market_npc_buy
    kSteal,         // card_stove_steal
    kRefine,        // card_stove_refine
    kTakeDown,      // card_stove_refinedcard_get
    kPin,           // card_stove_pin
    kCollect,       // card_stove_stealcard_get
    kSubmit,        // card_collection_add
  };
  Kind kind = Kind::kReadMainPage;
  std::int32_t cardId = 0;      // the card it is about; 0 for none
  std::int32_t slot = -1;       // the box slot (draw, store, sale) or the stove; -1 for none
  std::int32_t themeId = 0;     // the set handed in
  std::string cardName;         // from the catalogue; the set's name for a hand-in
  std::string friendUin;        // whose stove (steal, pin, collect)
  std::string action;           // e.g. "买入【春】"
  std::string reason;           // e.g. "第一套卡缺少，商店价格10"
  std::string awaits;           // what the answer tells before the plan can go on, when it waits
  bool switchedOff = false;     // a setting holds the request back: only its "[系统]" line
  bool waitsForAnswer = false;  // the plan ends here

  // The action with its reason, e.g. "买入【春】（第一套卡缺少，商店价格10）".
  std::string Text() const;
  friend bool operator==(const PlannedAction&, const PlannedAction&) = default;
};

// A name of each kind for machine-readable output: "buy", "refine", ...
std::string_view KindName(PlannedAction::Kind kind);

struct CyclePlan {
  BeijingTime at;  // when the cycle's steps would run
  std::vector<PlannedAction> actions;
  // The cycle ends after the market check and the day check (its pause is 20 s or less).
  bool shortCycle = false;
};

// The plan of a cycle whose steps run at `at`, on the engine's tables and values as they are.
CyclePlan PlanCycle(GameTables tables, EngineValues values, const TCardSet& sets,
                    const TCardNum& numbers, BeijingTime at);

// When the next cycle's steps run: its first pause after the engine's pause ends, or after
// `now` once that has passed.
BeijingTime NextStepsAt(const EngineValues& values, BeijingTime now);

// The plan of the next cycle from a snapshot, with a front's settings at `now`. Settings that
// differ from the engine's rebuild the progress lists first, as the engine does when it hears of
// them.
CyclePlan PlanFromSnapshot(const EngineSnapshot& snapshot, const TCardSet& sets,
                           const TCardNum& numbers, BeijingTime now);

}  // namespace vandri
