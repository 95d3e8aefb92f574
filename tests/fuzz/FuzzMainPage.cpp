#include "core/data/MainPageReaders.h"
#include "core/data/XmlValues.h"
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
    FillPlayer(doc, tables);
    FormatStamp(clock.BeijingNow());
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
