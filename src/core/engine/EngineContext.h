#pragma once

#include "core/session/ChannelOptions.h"

namespace vandri {

class Clock;
class EngineHost;
class SettingsStore;

// What an engine runs with. The host, clock and settings outlive it.
struct EngineContext {
  EngineHost& host;
  Clock& clock;
  SettingsStore& settings;
  ChannelOptions channel;
};

}  // namespace vandri
