#include "core/data/GameReaders.h"

#include <charconv>

#include "core/data/CardViews.h"
#include "core/data/CatalogueBuilder.h"
#include "core/data/CatalogueScan.h"
#include "core/data/ListScans.h"
#include "core/data/XmlValues.h"
#include "core/session/Charset.h"
#include "core/session/DateTime.h"
#include "core/session/Entities.h"
#include "core/session/GameRequest.h"
#include "core/session/TextScan.h"

namespace vandri {
namespace {

std::string Name(const pugi::xml_node& node, std::size_t maxBytes) {
  return CutToGbkBytes(node.attribute("name").value(), maxBytes);
}

// Both readers of props and gifts fill the tables here.
void KeepProps(std::vector<TPropInfo> props, GameTables& tables) {
  tables.props.Clear();
  tables.props.Reserve(props.size());
  tables.UserProps.Clear();
  for (TPropInfo& prop : props) {
    tables.UserProps.Add(prop.Name + "[" + GeneralFloat(prop.Exp) + "]", std::to_string(prop.Id));
    std::vector<std::string> texts = PropRowTexts(prop);
    tables.props.Add(std::to_string(prop.Id), std::move(prop), std::move(texts));
  }
}

void KeepGifts(GiftLists lists, GameTables& tables) {
  tables.gift.Clear();
  tables.gift.Reserve(lists.gifts.size());
  tables.theme_gift.Clear();
  tables.theme_gift.Reserve(lists.themeGifts.size());
  for (TGiftInfo& gift : lists.gifts) {
    tables.gift.Add(std::to_string(gift.Id), std::move(gift));
  }
  for (ThemeGift& pair : lists.themeGifts) {
    tables.theme_gift.Add(std::move(pair.themeId), {}, {std::move(pair.giftId)});
  }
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
  std::vector<TPropInfo> props;
  for (const pugi::xml_node node : doc.document_element().children()) {
    if (node.type() != pugi::node_element) continue;
    props.push_back(TPropInfo{IntAttribute(node, "id"), Name(node, kPropNameBytes),
                              IntAttribute(node, "price"), FloatAttribute(node, "exp")});
  }
  KeepProps(std::move(props), tables);
}

void ReadProps(const std::string& text, GameTables& tables) {
  std::vector<TPropInfo> props;
  if (ScanProps(text, props)) return KeepProps(std::move(props), tables);
  pugi::xml_document doc;
  LoadAnswer(doc, text);
  FillProps(doc, tables);
}

void FillGifts(const pugi::xml_document& doc, GameTables& tables) {
  GiftLists lists;
  for (const pugi::xml_node node : doc.document_element().children()) {
    const std::string_view name = node.name();
    if (name == "gift") {
      lists.gifts.push_back(TGiftInfo{IntAttribute(node, "id"), Name(node, kGiftNameBytes),
                                      IntAttribute(node, "qqshow")});
    } else if (name == "theme") {
      lists.themeGifts.push_back(
          ThemeGift{node.attribute("id").value(), node.attribute("gift").value()});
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
