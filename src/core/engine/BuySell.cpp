// Buying and selling: the room step before a purchase or a draw, the sell check that frees an
// exchange-box slot when both boxes are full, and the two requests.
#include <charconv>
#include <pugixml.hpp>

#include "core/data/CardViews.h"
#include "core/data/XmlValues.h"
#include "core/engine/UnitCardThread.h"
#include "core/session/GameRequest.h"

namespace vandri {
namespace {

int EmptySlots(const Table<TBoxSlot>& box) {
  int empty = 0;
  for (const auto& row : box) empty += row.record.CardId == 0 ? 1 : 0;
  return empty;
}

int Number(const std::string& text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return (error != std::errc() || end != text.data() + text.size()) ? 0 : value;
}

}  // namespace

bool TCardThread::MakeRoom(bool forDraw) {
  if (EmptySlots(tables_.changebox) > 0) return true;
  const int k = EmptySlots(tables_.storebox);
  if (k >= 1) {
    // The chosen sets' cards go to the safe box first, then others until the safe box is full.
    const TCardSet sets = ctx_.settings.CardSet();
    int ticked = 0;
    for (auto& row : tables_.changebox) {
      const TBoxSlot& slot = row.record;
      if (slot.CardId > 0 &&
          (slot.ThemeId == sets.card_theme_0 || slot.ThemeId == sets.card_theme_1)) {
        row.checked = true;
        ++ticked;
      }
    }
    for (auto& row : tables_.changebox) {
      if (ticked >= k) break;
      if (row.record.CardId > 0 && !row.checked) {
        row.checked = true;
        ++ticked;
      }
    }
    PutIntoSafe();
    return true;
  }
  SellCheck(!forDraw);
  if (EmptySlots(tables_.changebox) < 2) return true;
  if (forDraw) SellCheck(false);
  return false;
}

void TCardThread::SellCheck(bool force) {
  ShowStatus("检查是否要执行卖卡。");
  if (EmptySlots(tables_.storebox) > 0 || EmptySlots(tables_.changebox) > 0) return;
  if (FreeOwnStoves(false) > 0) return;
  const TCardSet sets = ctx_.settings.CardSet();
  if (sets.Check_Stove_Steal && Hour() >= 8 && Hour() < 22) {
    for (int p : {6, 7}) {
      if (p == 7 && !values_.RedVip) break;
      if (tables_.stovebox.Has(p) &&
          tables_.stovebox.At(static_cast<std::size_t>(p)).record.CardId == 0)
        return;
    }
  }
  if (!force && Number(tables_.player.UserRandChance) < 12) return;

  const auto t0 = sets.card_theme_0;
  const auto t1 = sets.card_theme_1;
  const std::function<bool(const TBoxSlot&)> rules[] = {
      [&](const TBoxSlot& s) { return s.ThemeId != t0 && s.ThemeId != t1 && s.Price < 40; },
      [&](const TBoxSlot& s) { return s.ThemeId != t0 && s.Price < 40; },
      [&](const TBoxSlot& s) { return s.ThemeId != t0; },
      [&](const TBoxSlot& s) {
        const auto* row = tables_.Card_1.FindId(s.CardId);
        return s.ThemeId == t0 && row != nullptr && row->record.Stored > 1;
      },
  };
  for (const auto& rule : rules) {
    for (const auto& row : tables_.changebox) {
      if (!rule(row.record)) continue;
      SellCard(row.record.Slot);
      return;
    }
  }
}

void TCardThread::SellCard(std::int32_t SellSlot) {
  ShowStatus("执行卖卡中...");
  if (stateStale_) return;
  if (!tables_.changebox.Has(SellSlot)) return;
  const std::vector<std::string> items{
      "uin=" + Uin, "slot_no=" + std::to_string(SellSlot), "type=0",
      "cardid=" +
          std::to_string(tables_.changebox.At(static_cast<std::size_t>(SellSlot)).record.CardId)};
  SwitchableAction(
      ctx_.settings.CardSet().CheckSale, "[系统]当前系统设置为不自动卖卡。", "执行卖卡完毕.", [&] {
        PostAction(ActionTexts("[魔卡]卖出卡片失败。", "[魔卡]卖出卡片需要输入验证码。"),
                   "card_market_npc_sell", items,
                   [&](const pugi::xml_document& answer) { OnSellAnswer(answer, SellSlot); });
      });
}

void TCardThread::OnSellAnswer(const pugi::xml_document& answer, std::int32_t SellSlot) {
  auto& row = tables_.changebox.At(static_cast<std::size_t>(SellSlot));
  const std::string text = "[魔卡]卖出卡片【" + CardName(row.record.CardId) +
                           "】成功，增加金币:" + std::to_string(row.record.Price) + "。";
  tables_.player.UserMoney = answer.document_element().attribute("money").value();
  row.record.CardId = 0;
  RefreshBoxRow(row, tables_);
  AddLog(text);
  PublishSnapshot();
}

void TCardThread::BuyCard(std::int32_t BuyCardId) {
  ShowStatus("购买卡片中...");
  if (stateStale_) return;
  if (!MakeRoom(false)) return;
  const auto* card = tables_.card.FindId(BuyCardId);
  if (card == nullptr) return;
  const std::vector<std::string> items{"theme_id=" + std::to_string(card->ThemeId),
                                       "card_id=" + std::to_string(card->Id)};
  SwitchableAction(
      ctx_.settings.CardSet().CheckBuy, "[系统]系统设置不自动买卡。", "购买卡片完毕.", [&] {
        PostAction(ActionTexts("[魔卡]购买卡片信息失败。", "[魔卡]购买卡片需要输入验证码。"),
                   "card_market_npc_buy", items,
                   [&](const pugi::xml_document&) { OnBuyAnswer(BuyCardId); });
      });
}

void TCardThread::OnBuyAnswer(std::int32_t BuyCardId) {
  for (auto& row : tables_.changebox) {
    if (row.record.CardId != 0) continue;
    row.record.CardId = BuyCardId;
    RefreshBoxRow(row, tables_);
    AddLog("[魔卡]购买卡片【" + CardName(row.record.CardId) + "】成功。");
    CountBoth();
    PublishSnapshot();
    return;
  }
}

}  // namespace vandri
