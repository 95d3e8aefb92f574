// Collection submission and storage moves: a complete set is handed in (and, after the first
// set, the two sets change places); ticked cards move between the exchange box and the safe box.
#include <pugixml.hpp>

#include "core/data/CardViews.h"
#include "core/data/XmlValues.h"
#include "core/engine/ProgressLists.h"
#include "core/engine/UnitCardThread.h"
#include "core/session/GameRequest.h"

namespace vandri {
namespace {

bool Complete(const Table<TCardProgress>& list) {
  return CountHeld(list).Complete();
}

}  // namespace

void TCardThread::BuildProgress(int set) {
  vandri::BuildProgress(tables_, set, ctx_.settings.CardSet());
}

void TCardThread::CountProgress(int set) {
  vandri::CountProgress(tables_, set, ctx_.settings.CardSet());
}

void TCardThread::RebuildProgress() {
  const TCardSet sets = ctx_.settings.CardSet();
  for (int set : {1, 2}) {
    vandri::BuildProgress(tables_, set, sets);
    vandri::CountProgress(tables_, set, sets);
  }
}

void TCardThread::CountBoth() {
  const TCardSet sets = ctx_.settings.CardSet();
  vandri::CountProgress(tables_, 1, sets);
  vandri::CountProgress(tables_, 2, sets);
}

void TCardThread::SubmitCheck() {
  ShowStatus("检查是否有卡片组可以提交...");
  BuildProgress(1);
  CountProgress(1);
  const TCardSet sets = ctx_.settings.CardSet();
  if (Complete(tables_.Card_1)) {
    SubmitCollection(sets.card_theme_0);
    return;
  }
  BuildProgress(2);
  CountProgress(2);
  if (Complete(tables_.Card_2)) SubmitCollection(sets.card_theme_1);
}

void TCardThread::SubmitCollection(std::int32_t SubmitTheme) {
  ShowStatus("提交卡片中...");
  const TCardSet sets = ctx_.settings.CardSet();
  const std::int32_t gift = SubmitTheme == sets.card_theme_0 ? sets.card_gift_0 : sets.card_gift_1;
  const std::vector<std::string> items{"theme=" + std::to_string(SubmitTheme), "themetype=0",
                                       "giftid=" + std::to_string(gift)};
  SwitchableAction(
      sets.Check_card_colleaction_add, "[系统]魔卡设置不自动提交提交卡片组。", "提交卡片组完毕。",
      [&] {
        PostAction(ActionTexts("[魔卡]提交卡片失败。", "[魔卡]提交卡片需要输入验证码。"),
                   "card_collection_add", items,
                   [&](const pugi::xml_document& answer) { OnSubmitAnswer(answer, SubmitTheme); });
      });
}

void TCardThread::OnSubmitAnswer(const pugi::xml_document& answer, std::int32_t SubmitTheme) {
  const auto* reward = tables_.card.FindId(IntAttribute(answer.document_element(), "sendcard"));
  AddLog(reward ? "[魔卡]提交卡片成功，获取卡片：" + std::string(reward->Name) + "。"
                : "[魔卡]提交卡片成功。");
  ReadMainPage();
  TCardSet sets = ctx_.settings.CardSet();
  if (SubmitTheme == sets.card_theme_0) {
    // The set that was second goes on as the first; the one just handed in becomes the second.
    std::swap(sets.card_theme_0, sets.card_theme_1);
    std::swap(sets.card_gift_0, sets.card_gift_1);
    try {
      ctx_.settings.SaveCardSet(sets);
    } catch (const std::exception& e) {
      AddLog(std::string("[系统]卡片设置保存失败：") + e.what());
    }
  }
  RebuildProgress();
  PublishSnapshot();
}

void TCardThread::TakeFromSafe() {
  MoveTicked(1);
}

void TCardThread::PutIntoSafe() {
  MoveTicked(0);
}

// Pairs the ticked cards of the source box with the empty slots of the other box, both in slot
// order, and moves as many pairs as there are; extra ticked cards stay ticked.
void TCardThread::MoveTicked(std::int32_t type) {
  const Table<TBoxSlot>& from = type == 1 ? tables_.storebox : tables_.changebox;
  const Table<TBoxSlot>& to = type == 1 ? tables_.changebox : tables_.storebox;
  std::vector<std::int32_t> sources, destinations;
  for (const auto& row : from) {
    if (row.checked && row.record.CardId > 0) sources.push_back(row.record.Slot);
  }
  for (const auto& row : to) {
    if (row.record.CardId == 0) destinations.push_back(row.record.Slot);
  }
  for (std::size_t i = 0; i < std::min(sources.size(), destinations.size()); ++i) {
    MoveCard(type, type == 1 ? destinations[i] : sources[i],
             type == 1 ? sources[i] : destinations[i]);
  }
}

void TCardThread::MoveCard(std::int32_t MoveType, std::int32_t MoveExchangeSlot,
                           std::int32_t MoveSafeSlot) {
  ShowStatus("移动用户卡片中...");
  const std::int32_t src = MoveType == 1 ? MoveSafeSlot : MoveExchangeSlot;
  const std::int32_t desc = MoveType == 1 ? MoveExchangeSlot : MoveSafeSlot;
  const std::vector<std::string> items{"type=" + std::to_string(MoveType), "uin=" + Uin,
                                       "src=" + std::to_string(src),
                                       "desc=" + std::to_string(desc)};
  PostAction(ActionTexts("[魔卡]移动卡片失败。", "[魔卡]用户移动卡片需要输入验证码。"),
             "card_user_storage_exchange", items, [&](const pugi::xml_document&) {
               OnMoveAnswer(MoveType, MoveExchangeSlot, MoveSafeSlot);
             });
  ShowStatus("移动用户卡片完毕.");
}

void TCardThread::OnMoveAnswer(std::int32_t MoveType, std::int32_t MoveExchangeSlot,
                               std::int32_t MoveSafeSlot) {
  if (!tables_.changebox.Has(MoveExchangeSlot) || !tables_.storebox.Has(MoveSafeSlot)) {
    throw AnswerError("a move between slots that are not there");
  }
  auto& exchange = tables_.changebox.At(static_cast<std::size_t>(MoveExchangeSlot));
  auto& safe = tables_.storebox.At(static_cast<std::size_t>(MoveSafeSlot));
  auto& to = MoveType == 1 ? exchange : safe;
  auto& from = MoveType == 1 ? safe : exchange;
  to.record.Status = from.record.Status;
  to.record.Unlock = from.record.Unlock;
  to.record.CardId = from.record.CardId;
  to.record.Type = from.record.Type;
  to.record.ThemeId = from.record.ThemeId;
  to.record.Price = from.record.Price;
  RefreshBoxRow(to, tables_);
  from.record.Status = 0;
  from.record.Unlock = 0;
  from.record.CardId = 0;
  RefreshBoxRow(from, tables_);
  from.checked = false;
  AddLog("[魔卡]【" + CardName(to.record.CardId) +
         (MoveType == 1 ? "】从保险箱移动到换卡箱成功。" : "】从换卡箱移动到保险箱成功。"));
  PublishSnapshot();
}

}  // namespace vandri
