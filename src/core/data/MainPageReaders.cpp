#include "core/data/MainPageReaders.h"

#include "core/data/CardViews.h"
#include "core/data/XmlValues.h"
#include "core/session/Charset.h"
#include "core/session/DateTime.h"
#include "core/session/Entities.h"
#include "core/session/GameRequest.h"

namespace vandri {
namespace {

constexpr std::size_t kOpUinChars = 11;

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
