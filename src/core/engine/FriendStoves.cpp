// Friends' stoves: price-40 cards refined in a friend's stove (stealing a stove), collected when
// done, and a friend's card pinned from the player's own guest slot.
#include <pugixml.hpp>

#include "core/data/CardViews.h"
#include "core/data/XmlValues.h"
#include "core/engine/UnitCardThread.h"
#include "core/session/Charset.h"
#include "core/session/GameRequest.h"

namespace vandri {
namespace {

constexpr std::size_t kOpUinChars = 11;

}  // namespace

void TCardThread::CheckFriendStoves() {
  ShowStatus("检查偷好友炉子中...");
  const int hour = Hour();
  if (hour < 8 || hour >= 22) return;
  bool room = false;
  for (int p : {6, 7}) {
    if (p == 7 && !values_.RedVip) break;
    if (tables_.stovebox.Has(p) &&
        tables_.stovebox.At(static_cast<std::size_t>(p)).record.CardId == 0)
      room = true;
  }
  if (!room) return;
  // The second set's list is tried whatever the first one bought; a steal of a card whose
  // sources were all there ends the whole step.
  if (StealFromList(tables_.Card_1)) return;
  StealFromList(tables_.Card_2);
}

bool TCardThread::StealFromList(const Table<TCardProgress>& list) {
  for (const auto& row : list) {
    const TCardProgress& r = row.record;
    if (r.Price == 40 && r.Have < r.Need && r.From1Stored > 0 && r.From2Stored > 0 &&
        r.From3Stored > 0) {
      StealStove(r.Id);
      return true;
    }
  }
  for (const auto& row : list) {
    const TCardProgress r = row.record;  // the buys below recount the list
    if (r.Price != 40) continue;
    if (r.Have >= r.Need) return false;
    // Every missing source is bought, even when a purchase fails; the steal then finds out.
    const std::pair<std::int32_t, std::int32_t> sources[] = {
        {r.From1, r.From1Stored}, {r.From2, r.From2Stored}, {r.From3, r.From3Stored}};
    for (const auto& [source, stored] : sources) {
      if (stored < 1) BuyCard(source);
    }
    StealStove(r.Id);
    return false;
  }
  return false;
}

void TCardThread::StealStove(std::int32_t StealCardId) {
  ShowStatus("偷好友炉子中...");
  if (stateStale_) return;
  const TCardSet sets = ctx_.settings.CardSet();
  std::string StealFriendUin = sets.Friend_0;
  if (values_.RedVip) {
    const bool usedFirst =
        (tables_.stovebox.Has(6) && tables_.stovebox.At(6).record.OpUin == sets.Friend_0) ||
        (tables_.stovebox.Has(7) && tables_.stovebox.At(7).record.OpUin == sets.Friend_0);
    if (usedFirst) StealFriendUin = sets.Friend_1;
  }
  const auto* card = tables_.card.FindId(StealCardId);
  const auto* recipe = tables_.Comb.FindId(StealCardId);
  if (card == nullptr || recipe == nullptr) return;
  std::vector<std::string> items{"ver=1", "targetid=" + std::to_string(StealCardId),
                                 "themeid=" + std::to_string(card->ThemeId), "targettype=1",
                                 "opuin=" + StealFriendUin};
  std::vector<std::string> slots;
  if (!ChooseSourceSlots(*recipe, items, slots)) return;
  SwitchableAction(
      sets.Check_Stove_Steal, "[系统]系统设置不允许自动偷炉。", "偷好友炉子完毕.", [&] {
        PostAction(
            ActionTexts("[魔卡]偷好友炉子失败。", "[魔卡]卡片进入好友炼卡炉需要输入验证码。"),
            "card_stove_steal", items, [&](const pugi::xml_document& answer) {
              OnStealAnswer(answer, StealFriendUin, slots);
            });
      });
}

void TCardThread::OnStealAnswer(const pugi::xml_document& answer, const std::string& StealFriendUin,
                                const std::vector<std::string>& slots) {
  std::size_t target = 6;
  for (std::size_t p : {6u, 7u}) {
    if (p == 7 && !values_.RedVip) break;
    if (tables_.stovebox.Has(static_cast<long long>(p)) &&
        tables_.stovebox.At(p).record.CardId == 0) {
      target = p;
      break;
    }
  }
  if (!tables_.stovebox.Has(static_cast<long long>(target)))
    throw AnswerError("no friend stove slot");
  const pugi::xml_node card = answer.document_element().first_child();
  auto& row = tables_.stovebox.At(target);
  row.record.CardId = IntAttribute(card, "id");
  row.record.BTime = IntAttribute(card, "btime");
  row.record.LockTime = IntAttribute(card, "times");
  row.record.OpUin = CutToCharacters(StealFriendUin, kOpUinChars);
  RefreshStoveRow(row, tables_);
  EmptySourceSlots(slots);
  AddLog("[魔卡]【" + CardName(row.record.CardId) + "】卡片进入好友炼卡炉。");
  CountBoth();
  PublishSnapshot();
}

void TCardThread::CollectStolenCard(std::int32_t PickSlot) {
  ShowStatus("从好友家取卡中...");
  if (!tables_.stovebox.Has(PickSlot)) return;
  const std::string friendUin =
      tables_.stovebox.At(static_cast<std::size_t>(PickSlot)).record.OpUin;
  SwitchableAction(
      ctx_.settings.CardSet().Check_Card_Get, "[系统]系统设置不需要自动领取练好的卡片。",
      "从好友家取卡完毕.", [&] {
        RunAction(
            ActionTexts("[魔卡]从好友家取卡失败。", "[魔卡]从好友家取卡需要输入验证码。",
                        "[魔卡]从好友家取卡失败需要输入验证码。"),
            [this, friendUin](const std::string& code) {
              std::vector<std::string> items{"slottype=1",         "code=" + code, "ver=1",
                                             "opuin=" + friendUin, "slotid=5",     "uin=" + Uin};
              if (!code.empty()) items.push_back("code=" + code);  // the game wants it twice
              return SendGame("card_stove_stealcard_get", items);
            },
            [&](const pugi::xml_document& answer) { OnCollectAnswer(answer, PickSlot); });
      });
}

void TCardThread::OnCollectAnswer(const pugi::xml_document& answer, std::int32_t PickSlot) {
  const bool safe = IntAttribute(answer.document_element().first_child(), "location") != 0;
  const auto& row = PlaceDeliveredCard(answer);
  ShowPlayerTotals(answer);
  AddLog("[魔卡]【" + CardName(row.record.CardId) +
         (safe ? "】从好友家炼卡炉成功取下，保存在保险箱内。"
               : "】从好友家炼卡炉成功取下，保存在换卡箱内。"));
  auto& stove = tables_.stovebox.At(static_cast<std::size_t>(PickSlot));
  stove.record.CardId = 0;
  stove.record.OpUin.clear();
  RefreshStoveRow(stove, tables_);
  PublishSnapshot();
}

void TCardThread::PinCard() {
  ShowStatus("扣好友卡片中...");
  SellCheck(true);
  const std::string friendUin = tables_.stovebox.Has(5) ? tables_.stovebox.At(5).record.OpUin : "";
  SwitchableAction(
      ctx_.settings.CardSet().Check_Stove_pin, "[系统]系统设置不自动扣卡。", "扣好友卡片完毕.",
      [&] {
        PostAction(ActionTexts("[魔卡]扣卡失败。", "[魔卡]扣卡需要输入验证码。"), "card_stove_pin",
                   {"slotid=5", "slottype=1", "opuin=" + friendUin, "ver=1", "uin=" + Uin},
                   [this](const pugi::xml_document& answer) { OnPinAnswer(answer); });
      });
}

void TCardThread::OnPinAnswer(const pugi::xml_document& answer) {
  const bool safe = IntAttribute(answer.document_element().first_child(), "location") != 0;
  const auto& row = PlaceDeliveredCard(answer);
  ShowPlayerTotals(answer);
  AddLog("[魔卡]【" + CardName(row.record.CardId) +
         (safe ? "】从主人家炼卡炉扣卡成功，保存在保险箱内。"
               : "】从主人家炼卡炉扣卡成功，保存在换卡箱内。"));
  auto& guest = tables_.stovebox.At(5);
  guest.record.CardId = 0;
  RefreshStoveRow(guest, tables_);
  PublishSnapshot();
}

}  // namespace vandri
