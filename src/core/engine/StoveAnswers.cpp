/*
 * Shared handling of stove form items and stove answers: it builds the source-slot items, moves an
 * answer's card onto a stove row, empties the source slots and places a card that comes off a
 * stove into the safe or the exchange box. The card attributes are always read from the first
 * child of the answer's document element, while the player's money, experience and level come from
 * the root itself. DeliverOffStove chains the delivery steps. It places the card, takes the
 * totals, and then logs a card-out-of-stove event with the money after.
 */
#include "core/engine/StoveAnswers.h"

#include <pugixml.hpp>

#include "core/data/CardViews.h"
#include "core/data/XmlValues.h"
#include "core/engine/Reporter.h"

namespace vandri {

void AppendSourceItems(const std::vector<BoxSlotRef>& slots, std::vector<std::string>& items) {
  for (std::size_t i = 0; i < slots.size(); ++i) {
    // Items are numbered from 1. Two slots give slot1, slottype1, slot2 and slottype2, where a
    // safe-box source sends slottype 1 and an exchange source sends 0.
    const std::string n = std::to_string(i + 1);
    items.push_back("slot" + n + "=" + std::to_string(slots[i].slot));
    items.push_back("slottype" + n + "=" + (slots[i].safe ? "1" : "0"));
  }
}

void EmptySourceSlots(GameTables& tables, const std::vector<BoxSlotRef>& slots) {
  for (const BoxSlotRef& source : slots) {
    // The safe flag on each source picks its box, the same convention AppendSourceItems sends as
    // slottype.
    Table<TBoxSlot>& box = source.safe ? tables.storebox : tables.changebox;
    // A slot missing from its box is skipped silently, unlike PlaceDeliveredCard, which throws.
    if (!box.Has(source.slot)) continue;
    auto& row = box.At(static_cast<std::size_t>(source.slot));
    // The slot is emptied by setting card id 0 and refreshing the row against the tables.
    row.record.CardId = 0;
    RefreshBoxRow(row, tables);
  }
}

void PutOnStove(GameTables& tables, const pugi::xml_document& answer, TableRow<TStoveSlot>& stove,
                const std::vector<BoxSlotRef>& sources) {
  const pugi::xml_node card = answer.document_element().first_child();
  stove.record.CardId = IntAttribute(card, "id");
  stove.record.BTime = StampAttribute(card, "btime");
  stove.record.LockTime = IntAttribute(card, "times");
  RefreshStoveRow(stove, tables);
  // The sources are emptied only after the stove row holds the answer's card.
  EmptySourceSlots(tables, sources);
}

bool DeliveredToSafe(const pugi::xml_document& answer) {
  // Any non-zero location counts as the safe box; 0 means the exchange box.
  return IntAttribute(answer.document_element().first_child(), "location") != 0;
}

const TableRow<TBoxSlot>& PlaceDeliveredCard(GameTables& tables, const pugi::xml_document& answer) {
  const pugi::xml_node card = answer.document_element().first_child();
  Table<TBoxSlot>& box = DeliveredToSafe(answer) ? tables.storebox : tables.changebox;
  const std::int32_t slot = IntAttribute(card, "slot");
  // A slot the chosen box lacks throws AnswerError before anything is written.
  if (!box.Has(slot)) throw AnswerError("the answer names a box slot that is not there");
  auto& row = box.At(static_cast<std::size_t>(slot));
  row.record.CardId = IntAttribute(card, "id");
  RefreshBoxRow(row, tables);
  return row;
}

void TakePlayerTotals(GameTables& tables, const pugi::xml_document& answer) {
  const pugi::xml_node root = answer.document_element();
  // The totals are stored as raw attribute text; with pugixml, a missing attribute gives an empty
  // string.
  tables.player.UserMoney = root.attribute("money").value();
  tables.player.UserExp = root.attribute("exp").value();
  tables.player.UserLv = root.attribute("lv").value();
}

const TableRow<TBoxSlot>& DeliverOffStove(GameTables& tables, Reporter& report,
                                          const pugi::xml_document& answer, StoveKind stove,
                                          const char* intoSafe, const char* intoExchange) {
  // Read before placing, so the log ending and the event's box kind agree with the box
  // PlaceDeliveredCard chose, since both use DeliveredToSafe.
  const bool safe = DeliveredToSafe(answer);
  const auto& row = PlaceDeliveredCard(tables, answer);
  TakePlayerTotals(tables, answer);
  const std::string name = report.CardName(row.record.CardId);
  report.Log("[魔卡]" + report.CardMark(row.record.CardId) + (safe ? intoSafe : intoExchange),
             events::CardOutOfStove{row.record.CardId, name, stove,
                                    safe ? BoxKind::kSafe : BoxKind::kExchange},
             MoneyAfter(tables.player));
  return row;
}

}  // namespace vandri
