#pragma once

#include <atomic>
#include <chrono>

#include "core/session/HostAddresses.h"
#include "core/session/HttpClient.h"

namespace vandri {

// How the request channel reaches the hosts. Tests shorten the time-outs; nothing else differs.
// A time-out is the longest wait without progress; the rate floor ends a transfer that creeps
// (a byte now and then is progress); a cap limits a whole request of its kind, however its
// bytes come: a script's answer and a login's are a few kB, a catalogue file a few MB (4 MB in
// 240 s is 17 kB/s, a fraction of that when it comes compressed).
struct ChannelOptions {
  HostAddresses hosts;
  std::chrono::milliseconds gameTimeout{10000};
  std::chrono::milliseconds loginTimeout{5000};
  HttpClient::RateFloor rateFloor;
  std::chrono::milliseconds gameRequestCap{60000};
  std::chrono::milliseconds fileRequestCap{240000};
  std::chrono::milliseconds loginRequestCap{30000};
  const std::atomic<bool>* abort = nullptr;  // set when the program closes
};

}  // namespace vandri
