#pragma once

#include <atomic>
#include <chrono>

#include "core/session/HostAddresses.h"

namespace vandri {

// How the request channel reaches the hosts. Tests shorten the time-outs; nothing else differs.
// A time-out is the longest wait without progress; a cap limits a whole request of the role
// (a catalogue may arrive slowly over a poor line, a login answer is short).
struct ChannelOptions {
  HostAddresses hosts;
  std::chrono::milliseconds gameTimeout{10000};
  std::chrono::milliseconds loginTimeout{5000};
  std::chrono::milliseconds gameRequestCap{300000};
  std::chrono::milliseconds loginRequestCap{60000};
  const std::atomic<bool>* abort = nullptr;  // set when the program closes
};

}  // namespace vandri
