#pragma once

#include <cstdint>
#include <string>

#include "core/session/BeijingTime.h"

namespace vandri {

// One line of the engine's log. Ids start at 1 and grow by one per line, so that a front that
// has shown everything up to id N asks for what came after.
struct LogEntry {
  std::uint64_t id = 0;
  BeijingTime time;  // Beijing time
  std::string text;
  // The line as the log pane shows it: the time stamp, one blank, the text.
  std::string Line() const { return FormatStamp(time) + " " + text; }
};

}  // namespace vandri
