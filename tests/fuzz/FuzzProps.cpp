#include "core/data/GameReaders.h"
#include "core/data/ListScans.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/SameLists.h"

// The document reader, and the one-pass reader beside it: whatever the one-pass reader takes,
// it must read as the document reader does, and it must take nothing that is no XML.
VANDRI_FUZZ_TARGET(props) {
  const std::string text(vandri::fuzz::Text(data, size));
  vandri::PropList scanned;
  const bool took = vandri::ScanProps(text, scanned);
  pugi::xml_document doc;
  if (!vandri::fuzz::LoadXml(text, doc)) {
    if (took) vandri::fuzz::Broken("the one-pass reader took props that are no XML");
    return 0;
  }
  vandri::GameTables tables;
  vandri::FillProps(doc, tables);
  vandri::GameTables read;
  vandri::ReadProps(text, read);
  if (!vandri::fuzz::SameProps(read, tables)) {
    vandri::fuzz::Broken("the two props readers read different tables");
  }
  return 0;
}
