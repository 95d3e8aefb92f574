// Own stove: a recipe card goes into a free own stove, a finished card comes off it.
#include <algorithm>
#include <pugixml.hpp>

#include "core/data/CardViews.h"
#include "core/data/XmlValues.h"
#include "core/engine/ProgressLists.h"
#include "core/engine/UnitCardThread.h"
#include "core/session/GameRequest.h"
#include "core/session/Regex.h"

namespace vandri {

int TCardThread::FreeOwnStoves(bool guestOnlyWhileRefining) const {
  int free = 0;
  for (std::int32_t p = 0; p <= values_.LastOwnStove; ++p) {
    if (tables_.stovebox.Has(p) &&
        tables_.stovebox.At(static_cast<std::size_t>(p)).record.CardId == 0)
      ++free;
  }
  if (tables_.stovebox.Has(5)) {
    const TStoveSlot& guest = tables_.stovebox.At(5).record;
    if (guest.CardId > 0 && (!guestOnlyWhileRefining || Now() < guest.Finish())) --free;
  }
  return free;
}

bool TCardThread::ChooseSourceSlots(const TCombInfo& recipe, std::vector<std::string>& items,
                                    std::vector<std::string>& slots) const {
  const std::int32_t sources[] = {recipe.From1, recipe.From2, recipe.From3};
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i + 1);
    auto choose = [&](const Table<TBoxSlot>& box, const char* kind) {
      for (const auto& row : box) {
        if (row.record.CardId != sources[i]) continue;
        const std::string token = std::to_string(row.record.Slot) + "_" + kind;
        // A doubled source takes a second copy from another slot: the game wants two cards.
        if (std::find(slots.begin(), slots.end(), token) != slots.end()) continue;
        items.push_back("slot" + n + "=" + std::to_string(row.record.Slot));
        items.push_back("slottype" + n + "=" + kind);
        slots.push_back(token);
        return true;
      }
      return false;
    };
    if (!choose(tables_.storebox, "1") && !choose(tables_.changebox, "0")) return false;
  }
  return true;
}

void TCardThread::EmptySourceSlots(const std::vector<std::string>& slots) {
  static const Regex pattern("(\\d+)_(\\d+)");
  for (const std::string& text : slots) {
    const auto match = pattern.FirstMatch(text);
    if (!match) continue;
    Table<TBoxSlot>& box = match->Group(2) == "1" ? tables_.storebox : tables_.changebox;
    const long long slot = std::stoll(match->Group(1));
    if (!box.Has(slot)) continue;
    auto& row = box.At(static_cast<std::size_t>(slot));
    row.record.CardId = 0;
    RefreshBoxRow(row, tables_);
  }
}

void TCardThread::RefineCard(std::int32_t RefineCardId) {
  ShowStatus("主人家炼炉中...");
  if (stateStale_) return;
  // The guest slot's card takes one stove's place while it refines. A count below zero (every
  // own stove busy as well) ends the step just as zero does.
  if (FreeOwnStoves(true) <= 0) return;
  const auto* card = tables_.card.FindId(RefineCardId);
  const auto* recipe = tables_.Comb.FindId(RefineCardId);
  if (card == nullptr || recipe == nullptr) return;
  std::vector<std::string> items{"ver=1", "targetid=" + std::to_string(RefineCardId),
                                 "themeid=" + std::to_string(card->ThemeId), "targettype=1"};
  std::vector<std::string> slots;
  if (!ChooseSourceSlots(*recipe, items, slots)) return;

  SwitchableAction(ctx_.settings.CardSet().Check_Stove_Refine, "[系统]系统设置不需要自动炼卡。",
                   "主人家炼炉完毕.", [&] {
                     PostAction(
                         ActionTexts("[魔卡]炼卡失败。", "[魔卡]卡片进入炼卡炉需要输入验证码。"),
                         "card_stove_refine", items,
                         [&](const pugi::xml_document& answer) { OnRefineAnswer(answer, slots); });
                   });
}

void TCardThread::OnRefineAnswer(const pugi::xml_document& answer,
                                 const std::vector<std::string>& slots) {
  const pugi::xml_node card = answer.document_element().first_child();
  const std::int32_t slot = IntAttribute(card, "slotid");
  if (!tables_.stovebox.Has(slot)) throw AnswerError("the refine answer names no stove");
  auto& row = tables_.stovebox.At(static_cast<std::size_t>(slot));
  row.record.CardId = IntAttribute(card, "id");
  row.record.Slot = slot;
  row.record.BTime = IntAttribute(card, "btime");
  row.record.LockTime = IntAttribute(card, "times");
  RefreshStoveRow(row, tables_);
  EmptySourceSlots(slots);
  AddLog("[魔卡]【" + CardName(row.record.CardId) + "】卡片进入炼卡炉。");
  CountBoth();
  PublishSnapshot();
}

void TCardThread::TakeDownCard(std::int32_t PickSlot) {
  ShowStatus("从主人家取卡中...");
  SellCheck(true);
  RunAction(
      ActionTexts("[魔卡]从主人家取卡失败。", "[魔卡]从主人家取卡片需要输入验证码。"),
      [this, PickSlot](const std::string& code) {
        return SendGame("card_stove_refinedcard_get",
                        {"slottype=1", "code=" + code, "slotid=" + std::to_string(PickSlot),
                         "ver=1", "uin=" + Uin});
      },
      [&](const pugi::xml_document& answer) { OnTakeDownAnswer(answer, PickSlot); });
  ShowStatus("从好友家取卡完毕.");
}

void TCardThread::ShowPlayerTotals(const pugi::xml_document& answer) {
  const pugi::xml_node root = answer.document_element();
  tables_.player.UserMoney = root.attribute("money").value();
  tables_.player.UserExp = root.attribute("exp").value();
  tables_.player.UserLv = root.attribute("lv").value();
}

const TableRow<TBoxSlot>& TCardThread::PlaceDeliveredCard(const pugi::xml_document& answer) {
  const pugi::xml_node card = answer.document_element().first_child();
  const bool safe = IntAttribute(card, "location") != 0;
  Table<TBoxSlot>& box = safe ? tables_.storebox : tables_.changebox;
  const std::int32_t slot = IntAttribute(card, "slot");
  if (!box.Has(slot)) throw AnswerError("the answer names a box slot that is not there");
  auto& row = box.At(static_cast<std::size_t>(slot));
  row.record.CardId = IntAttribute(card, "id");
  RefreshBoxRow(row, tables_);
  return row;
}

void TCardThread::OnTakeDownAnswer(const pugi::xml_document& answer, std::int32_t PickSlot) {
  if (!tables_.stovebox.Has(PickSlot)) throw AnswerError("no stove to take down");
  const bool safe = IntAttribute(answer.document_element().first_child(), "location") != 0;
  const auto& row = PlaceDeliveredCard(answer);
  ShowPlayerTotals(answer);
  AddLog(
      "[魔卡]【" + CardName(row.record.CardId) +
      (safe ? "】从主人家炼卡炉取下，保存在保险箱内。" : "】从主人家炼卡炉取下，保存在换卡箱内。"));
  auto& stove = tables_.stovebox.At(static_cast<std::size_t>(PickSlot));
  stove.record.CardId = 0;
  RefreshStoveRow(stove, tables_);
  PublishSnapshot();
}

void TCardThread::CheckStoves() {
  ShowStatus("开始检查是否可以下卡。");
  for (std::int32_t p = 0; p <= values_.LastOwnStove; ++p) {
    if (!tables_.stovebox.Has(p)) break;
    const TStoveSlot& slot = tables_.stovebox.At(static_cast<std::size_t>(p)).record;
    if (slot.CardId > 0 && Now() > slot.Finish()) TakeDownCard(slot.Slot);
  }
  // A friend's card in the guest slot is pinned once it has been done for more than 300 s.
  if (tables_.stovebox.Has(5)) {
    const TStoveSlot& guest = tables_.stovebox.At(5).record;
    if (guest.CardId > 0 && Now() > guest.Finish() + 300) PinCard();
  }
  for (std::size_t p = 6; p < tables_.stovebox.Size(); ++p) {
    const TStoveSlot& slot = tables_.stovebox.At(p).record;
    if (slot.CardId > 0 && Now() > slot.Finish()) CollectStolenCard(slot.Slot);
  }
}

}  // namespace vandri
