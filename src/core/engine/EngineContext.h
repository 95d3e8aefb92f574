#pragma once

#include "core/session/ChannelOptions.h"

namespace vandri {

class CatalogueCache;
class Clock;
class EngineHost;
class SettingsStore;

// What an engine runs with. The host, clock, settings and catalogue cache outlive it.
struct EngineContext {
  EngineHost& host;
  Clock& clock;
  SettingsStore& settings;
  ChannelOptions channel;
  // The catalogues shared with the program's other engines; null: this engine reads its own.
  CatalogueCache* catalogues = nullptr;
};

}  // namespace vandri
