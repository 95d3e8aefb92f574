#pragma once

#include <string>

#include "core/engine/EngineHost.h"

namespace vandri {

enum class NoticeEvent { kQuestion, kSessionLost, kSetHandedIn, kClosing, kTest };

// One message to the user's phone. Every channel sends the same notice in its own form.
struct Notice {
  NoticeEvent event = NoticeEvent::kTest;
  std::string title;
  std::string text;
  std::string link;     // the answer page for a question, else empty
  std::string account;  // the QQ number the engine plays
  std::string jpeg;     // a picture to attach, else empty
};

// The short name of an event as a template's {event} gives it ("question", "closing", ...).
const char* EventName(NoticeEvent event);

Notice QuestionNotice(const std::string& account, const VerificationRequest& request,
                      const std::string& link);
// The engine pauses itself only when the game ends the session: this notice says both.
Notice SessionLostNotice(const std::string& account);
// `logLine`: the engine's own line for it, which names the reward; when the line is not at hand,
// the notice names the reward itself.
Notice SetHandedInNotice(const std::string& account, const events::SetHandedIn& handedIn,
                         const std::string& logLine);
// The program closes or the computer powers off; `what` says which and why.
Notice ClosingNotice(const std::string& account, const std::string& what);
Notice TestNotice(const std::string& account);

}  // namespace vandri
