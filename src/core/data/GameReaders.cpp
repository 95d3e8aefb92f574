#include "core/data/GameReaders.h"

#include "core/data/CatalogueBuilder.h"
#include "core/data/CatalogueScan.h"
#include "core/data/ListScans.h"
#include "core/data/XmlValues.h"
#include "core/session/Entities.h"
#include "core/session/GameRequest.h"

namespace vandri {
namespace {

// Both readers of props and gifts fill the tables here, each table at once at its final size.
void KeepProps(PropList list, GameTables& tables) {
  tables.UserProps = std::move(list.choices);
  tables.props.Replace(std::move(list.props), std::move(list.names));
}

void KeepGifts(GiftLists lists, GameTables& tables) {
  tables.gift.Replace(std::move(lists.gifts), std::move(lists.giftNames));
  tables.theme_gift.Replace(std::move(lists.themeGifts), std::move(lists.pairTexts));
}

TCombInfo ReadComb(const pugi::xml_node& node) {
  TCombInfo comb;
  comb.ThemeId = IntAttribute(node, "theme_id");
  comb.Id = IntAttribute(node, "id");
  ReadRecipeSources(node.attribute("from").value(), comb);
  comb.Time = IntAttribute(node, "time");
  return comb;
}

}  // namespace

void FillCardCatalogue(const pugi::xml_document& doc, GameTables& tables) {
  CatalogueBuilder builder;
  for (const pugi::xml_node node : doc.document_element().children()) {
    const std::string_view name = node.name();
    if (name == "comb") {
      builder.Comb(ReadComb(node));
    } else if (name == "theme") {
      TThemeInfo theme;
      theme.Id = IntAttribute(node, "id");
      theme.Diff = static_cast<std::uint8_t>(IntAttribute(node, "diff") & 0xFF);
      theme.Time = IntAttribute(node, "time");
      theme.Pages = IntAttribute(node, "pages") == 1;
      theme.Type = static_cast<std::uint8_t>(IntAttribute(node, "type") & 0xFF);
      builder.Theme(theme, node.attribute("name").value());
    } else if (name == "card") {
      builder.Card(TCardInfo{IntAttribute(node, "id"),
                             {},
                             IntAttribute(node, "theme_id"),
                             IntAttribute(node, "price")},
                   node.attribute("name").value());
    }
  }
  std::move(builder).Into(tables);
}

void ReadCardCatalogue(const std::string& text, GameTables& tables) {
  if (ScanCardCatalogue(text, tables)) return;
  pugi::xml_document doc;
  LoadAnswer(doc, text);
  FillCardCatalogue(doc, tables);
}

void FillProps(const pugi::xml_document& doc, GameTables& tables) {
  PropList list;
  for (const pugi::xml_node node : doc.document_element().children()) {
    if (node.type() != pugi::node_element) continue;
    list.Add(TPropInfo{IntAttribute(node, "id"), {}, IntAttribute(node, "price"), 0.0},
             node.attribute("name").value(), node.attribute("exp").value());
  }
  KeepProps(std::move(list), tables);
}

void ReadProps(const std::string& text, GameTables& tables) {
  PropList list;
  if (ScanProps(text, list)) return KeepProps(std::move(list), tables);
  pugi::xml_document doc;
  LoadAnswer(doc, text);
  FillProps(doc, tables);
}

void FillGifts(const pugi::xml_document& doc, GameTables& tables) {
  GiftLists lists;
  for (const pugi::xml_node node : doc.document_element().children()) {
    const std::string_view name = node.name();
    if (name == "gift") {
      lists.AddGift(TGiftInfo{IntAttribute(node, "id"), {}, IntAttribute(node, "qqshow")},
                    node.attribute("name").value());
    } else if (name == "theme") {
      lists.AddPair(node.attribute("id").value(), node.attribute("gift").value());
    }
  }
  KeepGifts(std::move(lists), tables);
}

void ReadGifts(const std::string& text, GameTables& tables) {
  GiftLists lists;
  if (ScanGifts(text, lists)) return KeepGifts(std::move(lists), tables);
  pugi::xml_document doc;
  LoadAnswer(doc, text);
  FillGifts(doc, tables);
}

void FillFriends(const pugi::xml_document& doc, const std::string& uin, GameTables& tables) {
  tables.User.Clear();
  tables.Friend.Clear();
  for (const pugi::xml_node node : doc.document_element().children()) {
    if (node.type() != pugi::node_element) continue;
    const std::string friendUin = node.attribute("uin").value();
    if (friendUin == uin) continue;
    // The nickname is the second attribute, whatever its name.
    const pugi::xml_attribute second = node.first_attribute().next_attribute();
    const std::string nick = DecodeEntities(second.value());
    tables.User.Add(friendUin, {}, {nick});
    tables.Friend.Add(nick, friendUin);
  }
}

}  // namespace vandri
