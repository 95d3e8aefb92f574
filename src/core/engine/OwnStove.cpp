/*
 * Moves cards onto and off the player's own refining stoves. Refine takes an order from
 * PrepareRefine and posts the card with its sources when the setting allows; the answer places the
 * card on the stove slot the game names. TakeDownDone walks the own stoves and takes down each
 * finished card. Each take-down's answer delivers the card to a box and empties the stove.
 */
#include "core/engine/OwnStove.h"

#include <pugixml.hpp>

#include "core/data/CardViews.h"
#include "core/data/XmlValues.h"
#include "core/engine/BuySell.h"
#include "core/engine/Decisions.h"
#include "core/engine/FamilyContext.h"
#include "core/engine/ProgressLists.h"
#include "core/engine/StoveAnswers.h"

namespace vandri {

void OwnStove::Refine(std::int32_t cardId) {
  ctx_.report.Status("主人家炼炉中...");
  if (ctx_.tablesInDoubt) return;
  const auto order = PrepareRefine(ctx_.tables, ctx_.values, ctx_.Now(), cardId);
  if (!order) return;
  const std::vector<BoxSlotRef>& sources = order->sources;
  std::vector<std::string> items{"ver=1", "targetid=" + std::to_string(cardId),
                                 "themeid=" + std::to_string(order->themeId), "targettype=1"};
  AppendSourceItems(sources, items);

  ctx_.Switchable(ctx_.settings.CardSet().refineOnOwnStoves, "[系统]系统设置不需要自动炼卡。",
                  "主人家炼炉完毕.", [&] {
                    ctx_.runner.Post(
                        ActionTexts("[魔卡]炼卡失败。", "[魔卡]卡片进入炼卡炉需要输入验证码。"),
                        "card_stove_refine", items,
                        [&](const pugi::xml_document& answer) { OnRefineAnswer(answer, sources); });
                  });
}

void OwnStove::OnRefineAnswer(const pugi::xml_document& answer,
                              const std::vector<BoxSlotRef>& sources) {
  GameTables& tables = ctx_.tables;
  // The answer's first element under the root carries the stove's slotid; a slot outside stovebox
  // throws AnswerError before any table changes.
  const pugi::xml_node card = answer.document_element().first_child();
  const std::int32_t slot = IntAttribute(card, "slotid");
  if (!tables.stovebox.Has(slot)) throw AnswerError("the refine answer names no stove");
  auto& row = tables.stovebox.At(static_cast<std::size_t>(slot));
  // The row keeps its own slot number, which TakeDownDone later passes to TakeDown.
  row.record.Slot = slot;
  PutOnStove(tables, answer, row, sources);
  const std::string name = ctx_.report.CardName(row.record.CardId);
  ctx_.report.Log("[魔卡]" + ctx_.report.CardMark(row.record.CardId) + "卡片进入炼卡炉。",
                  events::CardIntoStove{row.record.CardId, name, StoveKind::kOwn, {}});
  // Boxes and stoves both changed, so both progress lists are recounted.
  progress_.CountBoth();
  ctx_.Publish();
}

void OwnStove::TakeDown(std::int32_t slot) {
  ctx_.report.Status("从主人家取卡中...");
  buySell_.SellCheck(true);
  ctx_.runner.RunGame(
      ActionTexts("[魔卡]从主人家取卡失败。", "[魔卡]从主人家取卡片需要输入验证码。"),
      [this, slot](const std::string& code) {
        // Unlike the market read, the code item is always sent, even when empty.
        return ctx_.runner.SendGame("card_stove_refinedcard_get",
                                    {"slottype=1", "code=" + code, "slotid=" + std::to_string(slot),
                                     "ver=1", "uin=" + ctx_.uin});
      },
      [&](const pugi::xml_document& answer) { OnTakeDownAnswer(answer, slot); });
  ctx_.report.Status("从好友家取卡完毕.");
}

void OwnStove::OnTakeDownAnswer(const pugi::xml_document& answer, std::int32_t slot) {
  GameTables& tables = ctx_.tables;
  // The stove is checked first, so a missing one throws before the card is delivered.
  if (!tables.stovebox.Has(slot)) throw AnswerError("no stove to take down");
  DeliverOffStove(tables, ctx_.report, answer, StoveKind::kOwn,
                  "从主人家炼卡炉取下，保存在保险箱内。", "从主人家炼卡炉取下，保存在换卡箱内。");
  auto& stove = tables.stovebox.At(static_cast<std::size_t>(slot));
  // Card id 0 leaves the stove with no card for the progress counts to find.
  stove.record.CardId = 0;
  RefreshStoveRow(stove, tables);
  ctx_.Publish();
}

void OwnStove::TakeDownDone() {
  const auto& stoves = ctx_.tables.stovebox;
  // Slots run from 0 through LastOwnStove inclusive and stop at the first one the table lacks;
  // with LastOwnStove 2, stoves 0, 1 and 2 are checked.
  for (std::int32_t p = 0; p <= ctx_.values.LastOwnStove; ++p) {
    if (!stoves.Has(p)) break;
    const TStoveSlot& slot = stoves.At(static_cast<std::size_t>(p)).record;
    if (StoveDone(slot, ctx_.Now())) TakeDown(slot.Slot);
  }
}

}  // namespace vandri
