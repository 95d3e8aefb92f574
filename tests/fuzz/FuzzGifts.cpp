#include "core/data/GameReaders.h"
#include "core/data/ListScans.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/SameLists.h"

// As the props target: the one-pass gifts reader takes only XML, and reads it as the document
// reader does.
VANDRI_FUZZ_TARGET(gifts) {
  const std::string text(vandri::fuzz::Text(data, size));
  vandri::GiftLists scanned;
  const bool took = vandri::ScanGifts(text, scanned);
  pugi::xml_document doc;
  if (!vandri::fuzz::LoadXml(text, doc)) {
    if (took) vandri::fuzz::Broken("the one-pass reader took gifts that are no XML");
    return 0;
  }
  vandri::GameTables tables;
  vandri::FillGifts(doc, tables);
  vandri::GameTables read;
  vandri::ReadGifts(text, read);
  if (!vandri::fuzz::SameGifts(read, tables)) {
    vandri::fuzz::Broken("the two gifts readers read different tables");
  }
  return 0;
}
