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

constexpr std::size_t kOpUinChars = 11;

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

// A box or stove count: one row each, so a count no game reaches is an unreadable answer rather
// than a table that fills the memory.
std::int32_t BoundedCount(const pugi::xml_node& node, const char* what) {
  const std::int32_t count = IntAttribute(node, "cur");
  if (count < 0 || count > kMaxBoxSlots) {
    throw AnswerError(std::string("the ") + what + " claims " + node.attribute("cur").value() +
                      " places");
  }
  return count;
}

std::string Stamp(std::int64_t unixSeconds) {
  return FormatStamp(UnixToBeijing(unixSeconds));
}

TCombInfo ReadComb(const pugi::xml_node& node) {
  TCombInfo comb;
  comb.ThemeId = IntAttribute(node, "theme_id");
  comb.Id = IntAttribute(node, "id");
  ReadRecipeSources(node.attribute("from").value(), comb);
  comb.Time = IntAttribute(node, "time");
  return comb;
}

// The seven values every stove child carries.
void ReadStoveValues(const pugi::xml_node& node, TStoveSlot& slot) {
  slot.Stove = IntAttribute(node, "stove");
  slot.BTime = IntAttribute(node, "btime");
  slot.LockTime = IntAttribute(node, "locktime");
  slot.CardId = IntAttribute(node, "id");
  slot.Type = IntAttribute(node, "type");
  slot.Prop = IntAttribute(node, "prop");
  slot.Flag = IntAttribute(node, "flag");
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

std::int64_t ReadServerTime(const pugi::xml_document& doc) {
  const pugi::xml_node hello = RequiredChild(doc.document_element(), "hello");
  // Without it the clock would be set to 1970.
  if (!hello.attribute("time")) throw AnswerError("the answer's hello has no time");
  return TimeAttribute(hello, "time");
}

PlayerFacts FillPlayer(const pugi::xml_document& doc, GameTables& tables) {
  const pugi::xml_node user = RequiredChild(doc.document_element(), "user");
  // Read before anything is set: a time that cannot be read leaves every value as it was.
  const std::int64_t lastRandti = TimeAttribute(user, "lastrandti");
  const std::int64_t lastGetMoneyti = TimeAttribute(user, "lastgetmoneyti");
  PlayerValues& p = tables.player;
  p.UserNick = DecodeEntities(user.first_attribute().value());
  p.UserMoney = std::to_string(IntAttribute(user, "money"));
  p.UserExp = std::to_string(IntAttribute(user, "exp"));
  p.UserRandChance = std::to_string(IntAttribute(user, "randchance"));
  p.UserLastRandti = Stamp(lastRandti);
  p.UserLastGetMoneytTi = Stamp(lastGetMoneyti);
  p.UserLv = std::to_string(IntAttribute(user, "lv"));
  const std::int32_t redvip = IntAttribute(user, "redvip");
  p.UserRedVip = std::to_string(redvip);
  p.UserMana = std::to_string(IntAttribute(user, "mana"));
  p.UserYearVip = std::to_string(IntAttribute(user, "yearvip"));
  return PlayerFacts{redvip == 1, static_cast<std::int32_t>(Int64Attribute(user, "regti"))};
}

void FillBox(const pugi::xml_document& doc, const char* box, Table<TBoxSlot>& table,
             const GameTables& tables) {
  const pugi::xml_node node = RequiredChild(doc.document_element(), box);
  const std::int32_t slots = BoundedCount(node, box);
  table.Clear();
  for (std::int32_t i = 0; i < slots; ++i) {
    TBoxSlot slot;
    slot.Slot = i;
    RefreshBoxRow(table.Add(std::to_string(i), slot), tables);
  }
  for (const pugi::xml_node child : node.children()) {
    if (child.type() != pugi::node_element) continue;
    const std::int32_t index = IntAttribute(child, "slot");
    if (!table.Has(index)) continue;  // a slot the box does not have is passed over
    auto& row = table.At(static_cast<std::size_t>(index));
    row.record.Slot = index;
    row.record.Status = IntAttribute(child, "status");
    row.record.Unlock = IntAttribute(child, "unlock");
    row.record.CardId = IntAttribute(child, "id");
    row.record.Type = IntAttribute(child, "type");
    row.record.St = IntAttribute(child, "st") == 1;
    RefreshBoxRow(row, tables);
  }
}

StoveFacts FillStoves(const pugi::xml_document& doc, GameTables& tables) {
  const pugi::xml_node node = RequiredChild(doc.document_element(), "stovebox");
  StoveFacts facts;
  facts.lastOwnStove = BoundedCount(node, "stovebox") - 3;
  Table<TStoveSlot>& stoves = tables.stovebox;
  stoves.Clear();
  for (std::size_t i = 0; i < kStovePositions; ++i) {
    TStoveSlot slot;
    slot.Slot = static_cast<std::int32_t>(i);
    RefreshStoveRow(stoves.Add(std::to_string(i), slot), tables);
  }
  for (const pugi::xml_node child : node.children()) {
    if (child.type() != pugi::node_element) continue;
    const std::int32_t position = IntAttribute(child, "slot");
    if (!stoves.Has(position)) continue;
    auto& row = stoves.At(static_cast<std::size_t>(position));
    ReadStoveValues(child, row.record);
    if (position == 6) {
      row.record.OpUin = CutToCharacters(child.attribute("opuin").value(), kOpUinChars);
    } else if (position == 5) {
      row.record.OpUin = CutToCharacters(child.attribute("uin").value(), kOpUinChars);
    }
    RefreshStoveRow(row, tables);
    if (position == 6 && IntAttribute(child, "id2") > 0) {
      auto& second = stoves.At(7);
      second.record.CardId = IntAttribute(child, "id2");
      second.record.OpUin = CutToCharacters(child.attribute("opuin2").value(), kOpUinChars);
      RefreshStoveRow(second, tables);
      facts.secondFriend = second.record.OpUin;
    }
  }
  return facts;
}

void SelectActiveProp(const pugi::xml_document& doc, GameTables& tables) {
  const pugi::xml_node info = RequiredChild(doc.document_element(), "info");
  const pugi::xml_node prop = info.first_child();
  if (!prop) throw AnswerError("the answer's info has no child");
  const std::int64_t expire = TimeAttribute(prop, "expire");
  tables.UserProps.SelectValue(std::to_string(IntAttribute(prop, "id")));
  tables.player.propsexpire = Stamp(expire);
}

void FillSecondFriendStove(const pugi::xml_document& doc, GameTables& tables) {
  const pugi::xml_node card = RequiredChild(doc.document_element(), "stovebox").child("card");
  if (!card) throw AnswerError("the second friend stove has no card");
  auto& row = tables.stovebox.At(7);
  row.record.Slot = 7;
  ReadStoveValues(card, row.record);
  RefreshStoveRow(row, tables);
}

}  // namespace vandri
