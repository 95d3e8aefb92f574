#include "core/data/MainPageReaders.h"
#include "core/data/XmlValues.h"
#include "fuzz/FuzzSupport.h"

VANDRI_FUZZ_TARGET(secondstove) {
  using namespace vandri;
  pugi::xml_document doc;
  if (!fuzz::LoadXml(fuzz::Text(data, size), doc)) return 0;
  GameTables tables;
  pugi::xml_document page;
  LoadAnswer(page, "<QQHOME><stovebox cur=\"5\"/></QQHOME>");
  FillStoves(page, tables);  // the eight positions that the second read fills one of
  try {
    FillSecondFriendStove(doc, tables);
  } catch (const AnswerError&) {
  }
  return 0;
}
