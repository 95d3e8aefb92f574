/*
 * Reads the main page document, and the second friend stove's answer, into GameTables: the server
 * clock, the player's values, the two boxes, the stoves and the active prop. Each reader finds its
 * element through Required, which throws AnswerError when it is missing, and reads the attributes
 * it needs through AttributeSet into rows or player values. FillBox and FillStoves first reset
 * their table to a fixed number of numbered positions, then fill only the positions the children
 * name that the table has, refreshing each filled row against the tables.
 */
#include "core/data/MainPageReaders.h"

#include <array>
#include <string_view>

#include "core/data/AttributeSet.h"
#include "core/data/CardViews.h"
#include "core/data/XmlValues.h"
#include "core/session/BeijingTime.h"
#include "core/session/Charset.h"
#include "core/session/Entities.h"
#include "core/session/GameFacts.h"

namespace vandri {
namespace {

constexpr std::size_t kOpUinChars = 11;

// A box or stove count: one row each, so a count no game reaches is an unreadable answer rather
// than a table that fills the memory.
std::int32_t BoundedCount(const pugi::xml_node& node, const char* what) {
  const pugi::xml_attribute cur = node.attribute("cur");
  const std::int32_t count = IntValue(cur);
  // A cur of 1001 throws here, before FillBox has touched its table.
  if (count < 0 || count > kMaxBoxSlots) {
    throw AnswerError(std::string("the ") + what + " claims " + cur.value() + " places");
  }
  return count;
}

// The first element of the root so named without regard to case, or an AnswerError.
pugi::xml_node Required(const pugi::xml_document& page, std::string_view name) {
  return RequiredChild(page.document_element(), name);
}

// Calls visit(child) for each element right below `node`, in order.
template <class Visit>
void ForEachChildElement(const pugi::xml_node& node, Visit visit) {
  for (const pugi::xml_node child : node.children()) {
    if (child.type() == pugi::node_element) visit(child);
  }
}

// Only `count` empty positions, each knowing its own number.
template <class Slot>
void MakePositions(Table<Slot>& table, std::size_t count) {
  table.ResetPositions(count);
  // Each row is numbered here, so a position the answer does not list still shows its own number.
  for (std::size_t i = 0; i < count; ++i) table.At(i).record.Slot = static_cast<std::int32_t>(i);
}

// The values of a stove child, in the order the game writes them.
enum StoveAttr : std::size_t {
  kStoveSlot,
  kStoveStove,
  kStoveBTime,
  kStoveLockTime,
  kStoveId,
  kStoveType,
  kStoveProp,
  kStoveFlag,
  kStoveUin,
  kStoveOpUin,
  kStoveId2,
  kStoveOpUin2,
  kStoveAttrs
};
constexpr std::array<std::string_view, kStoveAttrs> kStoveNames = {
    "slot", "stove", "btime", "locktime", "id",  "type",
    "prop", "flag",  "uin",   "opuin",    "id2", "opuin2"};
using StoveValues = AttributeSet<kStoveAttrs>;

// The seven values every stove child carries.
void ReadStoveValues(const StoveValues& values, TStoveSlot& slot) {
  slot.Stove = IntValue(values[kStoveStove]);
  slot.BTime = StampValue(values[kStoveBTime]);
  slot.LockTime = IntValue(values[kStoveLockTime]);
  slot.CardId = IntValue(values[kStoveId]);
  slot.Type = IntValue(values[kStoveType]);
  slot.Prop = IntValue(values[kStoveProp]);
  slot.Flag = IntValue(values[kStoveFlag]);
}

std::string OtherPlayer(const pugi::xml_attribute& value) {
  // At most kOpUinChars (11) characters are kept, the width TStoveSlot gives OpUin.
  return CutToCharacters(value.value(), kOpUinChars);
}

}  // namespace

std::int64_t ReadServerTime(const pugi::xml_document& page) {
  const pugi::xml_attribute time = Required(page, "hello").attribute("time");
  // Without it the clock would be set to 1970.
  if (!time) throw AnswerError("the answer's hello has no time");
  return TimeValue(time, "time");
}

PlayerFacts FillPlayer(const pugi::xml_document& page, GameTables& tables) {
  enum : std::size_t {
    kMoney,
    kExp,
    kRandChance,
    kLastRandti,
    kLastGetMoneyti,
    kLv,
    kRedVip,
    kMana,
    kYearVip,
    kRegTi,
    kCount
  };
  static constexpr std::array<std::string_view, kCount> kNames = {
      "money", "exp",    "randchance", "lastrandti", "lastgetmoneyti",
      "lv",    "redvip", "mana",       "yearvip",    "regti"};
  const pugi::xml_node user = Required(page, "user");
  const AttributeSet<kCount> values(user, kNames);
  // Read before anything is set: a time that cannot be read leaves every value as it was.
  const std::int64_t lastRandti = TimeValue(values[kLastRandti], kNames[kLastRandti]);
  const std::int64_t lastGetMoneyti = TimeValue(values[kLastGetMoneyti], kNames[kLastGetMoneyti]);
  PlayerValues& p = tables.player;
  // The nickname is the user element's first attribute, whatever its name, with entities decoded.
  p.UserNick = DecodeEntities(user.first_attribute().value());
  // Money, experience and level are written back from the integer read, not copied as text.
  p.UserMoney = std::to_string(IntValue(values[kMoney]));
  p.UserExp = std::to_string(IntValue(values[kExp]));
  p.UserRandChance = IntValue(values[kRandChance]);
  p.UserLastRandti = UnixToBeijing(lastRandti);
  p.UserLastGetMoneytTi = UnixToBeijing(lastGetMoneyti);
  p.UserLv = std::to_string(IntValue(values[kLv]));
  // Read once and used twice: as the shown value, and compared with 1 for the fact returned.
  const std::int32_t redvip = IntValue(values[kRedVip]);
  p.UserRedVip = redvip;
  p.UserMana = IntValue(values[kMana]);
  p.UserYearVip = IntValue(values[kYearVip]);
  // The registration time is read as a 64-bit value and returned, not stored in the tables.
  return PlayerFacts{redvip == 1, Int64Value(values[kRegTi])};
}

void FillBox(const pugi::xml_document& page, const char* box, Table<TBoxSlot>& table,
             const GameTables& tables) {
  enum : std::size_t { kSlot, kStatus, kUnlock, kId, kType, kSt, kCount };
  static constexpr std::array<std::string_view, kCount> kNames = {"slot", "status", "unlock",
                                                                  "id",   "type",   "st"};
  const pugi::xml_node node = Required(page, box);
  const std::int32_t slots = BoundedCount(node, box);
  MakePositions(table, static_cast<std::size_t>(slots));
  ForEachChildElement(node, [&](const pugi::xml_node& child) {
    const AttributeSet<kCount> values(child, kNames);
    const std::int32_t index = IntValue(values[kSlot]);
    if (!table.Has(index)) return;  // a slot the box does not have is passed over
    auto& row = table.At(static_cast<std::size_t>(index));
    row.record.Slot = index;
    row.record.Status = IntValue(values[kStatus]);
    row.record.Unlock = IntValue(values[kUnlock]);
    row.record.CardId = IntValue(values[kId]);
    row.record.Type = IntValue(values[kType]);
    // Only the value 1 sets St.
    row.record.St = IntValue(values[kSt]) == 1;
    // Called after all fields are set, so the refresh sees the new CardId.
    RefreshBoxRow(row, tables);
  });
}

StoveFacts FillStoves(const pugi::xml_document& page, GameTables& tables) {
  const pugi::xml_node node = Required(page, "stovebox");
  StoveFacts facts;
  // A cur of 7 gives 4; BoundedCount has already refused a cur outside 0 to kMaxBoxSlots.
  facts.lastOwnStove = BoundedCount(node, "stovebox") - 3;
  Table<TStoveSlot>& stoves = tables.stovebox;
  // The stove table always gets kStovePositions rows, whatever cur says.
  MakePositions(stoves, kStovePositions);
  ForEachChildElement(node, [&](const pugi::xml_node& child) {
    const StoveValues values(child, kStoveNames);
    const std::int32_t position = IntValue(values[kStoveSlot]);
    if (!stoves.Has(position)) return;
    auto& row = stoves.At(static_cast<std::size_t>(position));
    ReadStoveValues(values, row.record);
    // Position 6 names its other player in opuin and position 5 in uin; other positions set no
    // OpUin here.
    if (position == 6) {
      row.record.OpUin = OtherPlayer(values[kStoveOpUin]);
    } else if (position == 5) {
      row.record.OpUin = OtherPlayer(values[kStoveUin]);
    }
    RefreshStoveRow(row, tables);
    // Only a position-6 child with id2 above 0 fills the second friend slot from id2 and opuin2
    // and sets secondFriend; otherwise secondFriend stays empty.
    if (position == 6 && IntValue(values[kStoveId2]) > 0) {
      auto& second = stoves.At(game::kSecondFriendSlot);
      second.record.CardId = IntValue(values[kStoveId2]);
      second.record.OpUin = OtherPlayer(values[kStoveOpUin2]);
      RefreshStoveRow(second, tables);
      facts.secondFriend = second.record.OpUin;
    }
  });
  return facts;
}

void SelectActiveProp(const pugi::xml_document& page, GameTables& tables) {
  // Its first child of any kind, as the game's client takes it.
  const pugi::xml_node prop = Required(page, "info").first_child();
  if (!prop) throw AnswerError("the answer's info has no child");
  // The expire time is read before the drop-down changes, so a time that cannot be read leaves
  // both the selection and propsexpire as they were.
  const std::int64_t expire = TimeValue(prop.attribute("expire"), "expire");
  // The drop-down's values are decimal prop ids, so the id is written as decimal text to match.
  tables.UserProps.SelectValue(std::to_string(IntAttribute(prop, "id")));
  tables.player.propsexpire = UnixToBeijing(expire);
}

void FillSecondFriendStove(const pugi::xml_document& page, GameTables& tables) {
  const pugi::xml_node card = Required(page, "stovebox").child("card");
  if (!card) throw AnswerError("the second friend stove has no card");
  auto& row = tables.stovebox.At(game::kSecondFriendSlot);
  row.record.Slot = game::kSecondFriendSlot;
  // Slot and the seven stove values are set; OpUin stays as FillStoves left it.
  ReadStoveValues(StoveValues(card, kStoveNames), row.record);
  RefreshStoveRow(row, tables);
}

}  // namespace vandri
