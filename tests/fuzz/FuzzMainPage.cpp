#include "core/data/MainPageReaders.h"
#include "core/data/XmlValues.h"
#include "core/engine/Decisions.h"
#include "core/session/Clock.h"
#include "fuzz/FuzzSupport.h"

// The main page's steps in the engine's order; the first one that cannot read ends the read.
VANDRI_FUZZ_TARGET(mainpage) {
  using namespace vandri;
  pugi::xml_document doc;
  if (!fuzz::LoadXml(fuzz::Text(data, size), doc)) return 0;
  GameTables tables;
  VirtualClock clock(1'700'000'000'000);
  try {
    const std::int64_t serverTime = ReadServerTime(doc);
    if (!clock.SetServerTime(serverTime)) fuzz::Broken("a server time was read but refused");
    if (clock.UnixNow() != serverTime) fuzz::Broken("the clock does not follow the server");
    const PlayerFacts player = FillPlayer(doc, tables);
    FormatStamp(clock.BeijingNow());
    // The chances' growth point as the engine sets it from this read, and its next one.
    const std::int64_t now = clock.UnixNow();
    EngineValues values;
    values.PhaseTime = PhaseAfterRead(player.regTime, now);
    if (values.PhaseTime <= now - 3600 || values.PhaseTime >= now + 1800) {
      fuzz::Broken("a growth point outside the half hour of the read");
    }
    const auto growth = GrowChances(tables.player, values, now);
    if (growth && growth->nextPhase <= values.PhaseTime) fuzz::Broken("the growth point went back");
    FillBox(doc, "changebox", tables.changebox, tables);
    FillBox(doc, "storebox", tables.storebox, tables);
    if (tables.changebox.Size() > static_cast<std::size_t>(kMaxBoxSlots)) {
      fuzz::Broken("a box larger than any the game has");
    }
    FillStoves(doc, tables);
    SelectActiveProp(doc, tables);
  } catch (const AnswerError&) {
  }
  return 0;
}
