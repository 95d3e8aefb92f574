#include "core/session/GameRequest.h"
#include "fuzz/FuzzSupport.h"

VANDRI_FUZZ_TARGET(envelope) {
  pugi::xml_document doc;
  if (!vandri::fuzz::LoadXml(vandri::fuzz::Text(data, size), doc)) return 0;
  vandri::ReadEnvelope(doc);
  return 0;
}
