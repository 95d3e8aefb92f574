/*
 * Checks the gifts reader against pugixml. It must throw TransportError exactly for text that
 * pugixml refuses, and then leave the gifts as a fresh GameTables has them. Otherwise it must hold
 * one gift for each `gift` child of the root and one pair for each `theme` child, in document
 * order.
 */
#include <pugixml.hpp>
#include <string>

#include "core/data/GameReaders.h"
#include "core/data/XmlValues.h"
#include "core/session/Charset.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/SameLists.h"

// As the props target: the gifts reader takes exactly the texts that are XML, and then holds
// each `gift` element's gift and each `theme` element's pair, in order, as the document's own
// lookups name them.
VANDRI_FUZZ_TARGET(gifts) {
  using namespace vandri;
  const std::string text(fuzz::Text(data, size));
  pugi::xml_document doc;
  const bool xml = fuzz::LoadXml(text, doc);
  GameTables tables;
  try {
    ReadGifts(text, tables);
  } catch (const TransportError&) {
    if (xml) fuzz::Broken("the gifts reader refused XML");
    if (!fuzz::SameGifts(tables, GameTables{})) fuzz::Broken("a refused text changed the gifts");
    return 0;
  }
  if (!xml) fuzz::Broken("the gifts reader took a text that is no XML");
  std::size_t gifts = 0, pairs = 0;
  for (const pugi::xml_node node : doc.document_element().children()) {
    const std::string_view element = node.name();
    if (element == "gift") {
      // Checked before At, so a short table reports a missing gift rather than indexing past its
      // end.
      if (gifts >= tables.gift.Size()) fuzz::Broken("a gift is missing");
      const TGiftInfo& gift = tables.gift.At(gifts++);
      const std::string_view name = node.attribute("name").value();
      // The name is compared after cutting the attribute to the GBK bytes that fit kGiftNameBytes,
      // since the table stores a shortened name.
      if (gift.Id != IntAttribute(node, "id") || gift.QQShow != IntAttribute(node, "qqshow") ||
          name.substr(0, GbkFit(name, kGiftNameBytes)) != gift.Name) {
        fuzz::Broken("a gift is not its element's");
      }
    } else if (element == "theme") {
      if (pairs >= tables.theme_gift.Size()) fuzz::Broken("a theme's gift is missing");
      const TThemeGift& pair = tables.theme_gift.At(pairs++);
      if (pair.ThemeId != node.attribute("id").value() ||
          pair.GiftId != node.attribute("gift").value()) {
        fuzz::Broken("a theme's gift is not its element's");
      }
    }
  }
  // Leftover entries mean the reader held more than the document's elements.
  if (gifts != tables.gift.Size() || pairs != tables.theme_gift.Size()) {
    fuzz::Broken("more gifts than elements");
  }
  return 0;
}
