/*
 * Sells and buys cards on the game's market and keeps the change box in the tables in step with
 * the answers. Buy first calls MakeRoom, which may tick cards for collection_.PutIntoSafe or run a
 * sale check. Each request goes through ctx_.runner.Post, and the answer handlers update the box
 * row, log the event and publish. Sell and Buy send nothing while ctx_.tablesInDoubt is set.
 */
#include "core/engine/BuySell.h"

#include <pugixml.hpp>

#include "core/data/CardViews.h"
#include "core/data/XmlValues.h"
#include "core/engine/Collection.h"
#include "core/engine/Decisions.h"
#include "core/engine/FamilyContext.h"
#include "core/engine/ProgressLists.h"

namespace vandri {

bool BuySell::MakeRoom(bool forDraw) {
  GameTables& tables = ctx_.tables;
  // A free change box slot is enough. Otherwise the store box's free slots decide between storing
  // cards and trying a sale.
  if (EmptySlots(tables.changebox) > 0) return true;
  const int room = EmptySlots(tables.storebox);
  if (room >= 1) {
    // CardsToStore is given the room left, and each slot it returns gets its tick box set before
    // PutIntoSafe runs.
    for (const std::int32_t slot : CardsToStore(tables.changebox, room, ctx_.settings.CardSet()))
      tables.changebox.At(static_cast<std::size_t>(slot)).checked = true;
    collection_.PutIntoSafe();
    return true;
  }
  // A purchase forces the sale check, while a draw first tries one that is not forced.
  SellCheck(!forDraw);
  if (EmptySlots(tables.changebox) < 2) return true;
  if (forDraw) SellCheck(false);
  return false;
}

void BuySell::SellCheck(bool force) {
  ctx_.report.Status("检查是否要执行卖卡。");
  const auto slot =
      ChooseSale(ctx_.tables, ctx_.values, ctx_.settings.CardSet(), ctx_.Hour(), ctx_.Now(), force);
  if (slot) Sell(*slot);
}

void BuySell::Sell(std::int32_t slot) {
  ctx_.report.Status("执行卖卡中...");
  // After a request that may have been carried out, the box may be stale, so nothing is sent until
  // the tables are read again.
  if (ctx_.tablesInDoubt) return;
  if (!ctx_.tables.changebox.Has(slot)) return;
  const std::vector<std::string> items{
      "uin=" + ctx_.uin, "slot_no=" + std::to_string(slot), "type=0",
      "cardid=" +
          std::to_string(ctx_.tables.changebox.At(static_cast<std::size_t>(slot)).record.CardId)};
  ctx_.Switchable(
      ctx_.settings.CardSet().sellCards, "[系统]当前系统设置为不自动卖卡。", "执行卖卡完毕.", [&] {
        ctx_.runner.Post(ActionTexts("[魔卡]卖出卡片失败。", "[魔卡]卖出卡片需要输入验证码。"),
                         "card_market_npc_sell", items,
                         [&](const pugi::xml_document& answer) { OnSellAnswer(answer, slot); });
      });
}

void BuySell::OnSellAnswer(const pugi::xml_document& answer, std::int32_t slot) {
  auto& row = ctx_.tables.changebox.At(static_cast<std::size_t>(slot));
  // The name, log text and sale event are taken before the card id is cleared, because they read
  // the id from the row.
  const std::string name = ctx_.report.CardName(row.record.CardId);
  const std::string text = "[魔卡]卖出卡片" + ctx_.report.CardMark(row.record.CardId) +
                           "成功，增加金币:" + std::to_string(row.record.Price) + "。";
  const events::Sale sale{row.record.CardId, name, row.record.Price};
  // The money is stored as the answer's text, without parsing it.
  ctx_.tables.player.UserMoney = answer.document_element().attribute("money").value();
  row.record.CardId = 0;
  RefreshBoxRow(row, ctx_.tables);
  ctx_.report.Log(text, sale, MoneyAfter(ctx_.tables.player));
  ctx_.Publish();
}

void BuySell::Buy(std::int32_t cardId) {
  ctx_.report.Status("购买卡片中...");
  if (ctx_.tablesInDoubt) return;
  if (!MakeRoom(false)) return;
  const auto* card = ctx_.tables.card.Find(cardId);
  if (card == nullptr) return;
  const std::vector<std::string> items{"theme_id=" + std::to_string(card->ThemeId),
                                       "card_id=" + std::to_string(card->Id)};
  ctx_.Switchable(
      ctx_.settings.CardSet().buyCards, "[系统]系统设置不自动买卡。", "购买卡片完毕.", [&] {
        ctx_.runner.Post(ActionTexts("[魔卡]购买卡片信息失败。", "[魔卡]购买卡片需要输入验证码。"),
                         "card_market_npc_buy", items,
                         [&](const pugi::xml_document& answer) { OnBuyAnswer(answer, cardId); });
      });
}

void BuySell::OnBuyAnswer(const pugi::xml_document& answer, std::int32_t cardId) {
  // The bought card goes into the first empty slot in box order. If no slot is empty, nothing is
  // changed or logged.
  for (auto& row : ctx_.tables.changebox) {
    if (row.record.CardId != 0) continue;
    row.record.CardId = cardId;
    RefreshBoxRow(row, ctx_.tables);
    const std::string name = ctx_.report.CardName(row.record.CardId);
    const auto* card = ctx_.tables.card.Find(cardId);
    // The tables keep the money of the main page; a purchase's answer that tells the money after
    // it tells the ledger.
    const pugi::xml_attribute money = answer.document_element().attribute("money");
    // The money after the purchase goes to the log only when the answer carries it, and the
    // player's money in the tables stays as it was. The price is 0 for a card missing from the
    // catalogue.
    ctx_.report.Log("[魔卡]购买卡片" + ctx_.report.CardMark(row.record.CardId) + "成功。",
                    events::Purchase{cardId, name, card ? card->Price : 0},
                    {money ? std::optional(Int64Value(money)) : std::nullopt, std::nullopt});
    progress_.CountBoth();
    ctx_.Publish();
    return;
  }
}

}  // namespace vandri
