#include "core/data/GameReaders.h"
#include "fuzz/FuzzSupport.h"

VANDRI_FUZZ_TARGET(catalogue) {
  pugi::xml_document doc;
  if (!vandri::fuzz::LoadXml(vandri::fuzz::Text(data, size), doc)) return 0;
  vandri::GameTables tables;
  vandri::FillCardCatalogue(doc, tables);
  return 0;
}
