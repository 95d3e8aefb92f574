/*
 * Gives each event payload a fixed snake_case name by visiting the payload variant with a functor
 * that has one overload per event type, so a caller gets the kind of any event without switching
 * on it.
 */
#include "core/engine/EngineEvents.h"

namespace vandri {
namespace {

// One overload per event type; std::visit needs a callable for each payload alternative, so a new
// event type fails to compile until it gets a name here.
struct KindName {
  const char* operator()(const events::CardIntoStove&) const { return "card_into_stove"; }
  const char* operator()(const events::CardOutOfStove&) const { return "card_out_of_stove"; }
  const char* operator()(const events::Purchase&) const { return "purchase"; }
  const char* operator()(const events::Sale&) const { return "sale"; }
  const char* operator()(const events::MarketExchange&) const { return "market_exchange"; }
  const char* operator()(const events::StorageMove&) const { return "storage_move"; }
  const char* operator()(const events::SetHandedIn&) const { return "set_handed_in"; }
  const char* operator()(const events::MoneyDraw&) const { return "money_draw"; }
  const char* operator()(const events::RedDiamondReward&) const { return "red_diamond_reward"; }
  const char* operator()(const events::RandomCard&) const { return "random_card"; }
  const char* operator()(const events::PlayerRead&) const { return "player_read"; }
  const char* operator()(const events::CodeAsked&) const { return "code_asked"; }
  const char* operator()(const events::CodeAnswered&) const { return "code_answered"; }
  const char* operator()(const events::CodeCancelled&) const { return "code_cancelled"; }
  const char* operator()(const events::SessionLost&) const { return "session_lost"; }
  const char* operator()(const events::Started&) const { return "started"; }
  const char* operator()(const events::Paused&) const { return "paused"; }
  const char* operator()(const events::Closed&) const { return "closed"; }
};

}  // namespace

// The returned pointer is a string literal with static storage, so it stays valid after `what` is
// gone and must not be freed.
const char* EventKindName(const EventPayload& what) {
  return std::visit(KindName{}, what);
}

}  // namespace vandri
