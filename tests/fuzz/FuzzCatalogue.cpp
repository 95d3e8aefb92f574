#include <algorithm>
#include <pugixml.hpp>

#include "core/data/CatalogueScan.h"
#include "core/data/GameReaders.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/ScanInPieces.h"

namespace {

bool SameCatalogue(const vandri::CatalogueTables& a, const vandri::CatalogueTables& b) {
  return std::ranges::equal(a.theme, b.theme) && std::ranges::equal(a.card, b.card) &&
         std::ranges::equal(a.Comb, b.Comb);
}

}  // namespace

// The document reader, and the one-pass reader beside it: whatever the one-pass reader takes,
// it must read as the document reader does, and it must take nothing that is no XML. Read in
// pieces (of a size the input picks), it must answer as it does for the whole text.
VANDRI_FUZZ_TARGET(catalogue) {
  const std::string text(vandri::fuzz::Text(data, size));
  vandri::GameTables scanned;
  const bool took = vandri::ScanCardCatalogue(text, scanned);
  vandri::GameTables pieces;
  if (vandri::fuzz::ScanInPieces(text, 1 + size % 61, pieces) != took ||
      (took && !SameCatalogue(scanned, pieces))) {
    vandri::fuzz::Broken("the one-pass reader read the text in pieces otherwise");
  }
  pugi::xml_document doc;
  if (!vandri::fuzz::LoadXml(text, doc)) {
    if (took) vandri::fuzz::Broken("the one-pass reader took a text that is no XML");
    return 0;
  }
  vandri::GameTables tables;
  vandri::FillCardCatalogue(doc, tables);
  if (took && !SameCatalogue(scanned, tables)) {
    vandri::fuzz::Broken("the two catalogue readers read different tables");
  }
  return 0;
}
