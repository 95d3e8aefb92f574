#include "core/data/MainPageReaders.h"
#include "core/data/XmlValues.h"
#include "fuzz/FuzzSupport.h"

VANDRI_FUZZ_TARGET(secondstove) {
  using namespace vandri;
  pugi::xml_document document;
  if (!fuzz::LoadXml(fuzz::Text(data, size), document)) return 0;
  const AnswerTree doc(document);
  GameTables tables;
  const std::string stoves = "<QQHOME><stovebox cur=\"5\"/></QQHOME>";
  AnswerTree page;
  page.Scan(stoves);
  FillStoves(page, tables);  // the eight positions that the second read fills one of
  try {
    FillSecondFriendStove(doc, tables);
  } catch (const AnswerError&) {
  }
  return 0;
}
