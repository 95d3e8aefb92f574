#pragma once

#include <string>
#include <variant>

#include "core/engine/EngineEvents.h"

namespace vandri {

// What a front asks of the engine. Each command runs at the engine's next waiting point (inside
// its pauses and while it is paused), never in the middle of another action.
namespace commands {

struct Start {};
struct Pause {};
// Reads the main page again ("刷新").
struct Refresh {};
// "存": the ticked exchange-box cards into the safe box.
struct StoreTicked {};
// "取": the ticked safe-box cards into the exchange box.
struct TakeTicked {};
// "取" beside the chances: one random card now.
struct Draw {};
// Ticks or unticks a box slot; `box` 0 is the exchange box, 1 the safe box.
struct TickSlot {
  int box = 0;
  int slot = 0;
  bool on = false;
};
// The code the user read off the picture of question `question`, with that picture's cookies,
// and the front it was typed on.
struct AnswerCode {
  int question = 0;
  std::string code;
  std::string captchaCookies;
  AnswerSource source = AnswerSource::kDesk;
};
struct CancelCode {
  int question = 0;
};
// A new picture for question `question`; it arrives as another VerificationNeeded.
struct RefreshCaptcha {
  int question = 0;
};
// The settings records changed: both progress lists are rebuilt and counted again.
struct SettingsChanged {};
// The cookie string of a new sign-in.
struct NewCookie {
  std::string cookie;
};

}  // namespace commands

using EngineCommand =
    std::variant<commands::Start, commands::Pause, commands::Refresh, commands::StoreTicked,
                 commands::TakeTicked, commands::Draw, commands::TickSlot, commands::AnswerCode,
                 commands::CancelCode, commands::RefreshCaptcha, commands::SettingsChanged,
                 commands::NewCookie>;

}  // namespace vandri
