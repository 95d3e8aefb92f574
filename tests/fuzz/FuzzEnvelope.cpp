#include "core/session/GameRequest.h"
#include "fuzz/FuzzSupport.h"

VANDRI_FUZZ_TARGET(envelope) {
  pugi::xml_document doc;
  if (!vandri::fuzz::LoadXml(vandri::fuzz::Text(data, size), doc)) return 0;
  try {
    vandri::ReadEnvelope(doc);
  } catch (const vandri::TransportError&) {
    // A web page is unreadable: a clean refusal.
  }
  return 0;
}
