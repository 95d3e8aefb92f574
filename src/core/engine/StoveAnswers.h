#pragma once

#include <vector>

#include "core/data/GameTables.h"
#include "core/engine/Decisions.h"
#include "core/engine/EngineEvents.h"

namespace pugi {
class xml_document;
}

namespace vandri {

class Reporter;

// What the stove answers of the own and the friends' stoves have in common.

// The form items of the source slots: "slotN=", "slottypeN=" for each, in order.
void AppendSourceItems(const std::vector<BoxSlotRef>& slots, std::vector<std::string>& items);
// The refine or steal took the source cards out of their slots.
void EmptySourceSlots(GameTables& tables, const std::vector<BoxSlotRef>& slots);
// The card a refine or steal answer put on `stove` (its first child: id and times), and the
// source cards out of their slots.
void PutOnStove(GameTables& tables, const pugi::xml_document& answer, TableRow<TStoveSlot>& stove,
                const std::vector<BoxSlotRef>& sources);
// Puts a card that came off a stove into the box the answer names; AnswerError for a slot that
// is not there. Answers the row it went to.
const TableRow<TBoxSlot>& PlaceDeliveredCard(GameTables& tables, const pugi::xml_document& answer);
// Whether the answer put the delivered card into the safe box.
bool DeliveredToSafe(const pugi::xml_document& answer);
// The player's money, experience and level from an answer's root.
void TakePlayerTotals(GameTables& tables, const pugi::xml_document& answer);
// A card off a stove: into the box the answer names, with the player's totals, and its line
// ("[魔卡]" + the card's mark + one of the two endings) with its event. Answers the row it went to.
const TableRow<TBoxSlot>& DeliverOffStove(GameTables& tables, Reporter& report,
                                          const pugi::xml_document& answer, StoveKind stove,
                                          const char* intoSafe, const char* intoExchange);

}  // namespace vandri
