#pragma once

#include <atomic>
#include <chrono>

#include "core/session/HostAddresses.h"

namespace vandri {

// How the request channel reaches the hosts. Tests shorten the time-outs; nothing else differs.
struct ChannelOptions {
  HostAddresses hosts;
  std::chrono::milliseconds gameTimeout{10000};
  std::chrono::milliseconds loginTimeout{5000};
  const std::atomic<bool>* abort = nullptr;  // set when the program closes
};

}  // namespace vandri
