/*
 * Feeds any well-formed XML to the friends reader for account 10001, which must not crash.
 */
#include <pugixml.hpp>

#include "core/data/GameReaders.h"
#include "fuzz/FuzzSupport.h"

VANDRI_FUZZ_TARGET(friends) {
  pugi::xml_document doc;
  if (!vandri::fuzz::LoadXml(vandri::fuzz::Text(data, size), doc)) return 0;
  vandri::GameTables tables;
  vandri::FillFriends(doc, "10001", tables);
  return 0;
}
