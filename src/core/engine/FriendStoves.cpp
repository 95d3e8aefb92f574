/*
 * Steals a friend's stove for a wanted card, collects the cards refined in friends' stoves, and
 * pins the friend's card out of the player's guest slot. Each action shows a status, posts one
 * game request through the context's runner unless a card setting switches it off, and lets its
 * answer handler write the stove table, log the typed event and publish a snapshot.
 * CheckFriendStoves and PinAndCollectDone are the entry points; StealFromList buys a steal's
 * sources through BuySell before the steal goes out.
 */
#include "core/engine/FriendStoves.h"

#include <pugixml.hpp>

#include "core/data/CardViews.h"
#include "core/data/XmlValues.h"
#include "core/engine/BuySell.h"
#include "core/engine/Decisions.h"
#include "core/engine/FamilyContext.h"
#include "core/engine/ProgressLists.h"
#include "core/engine/StoveAnswers.h"
#include "core/session/Charset.h"
#include "core/session/GameFacts.h"

namespace vandri {
namespace {

// The most characters a stove row's OpUin keeps; a longer friend uin is cut when a steal lands,
// while the logged event carries the uin whole.
constexpr std::size_t kOpUinChars = 11;

}  // namespace

void FriendStoves::CheckFriendStoves() {
  ctx_.report.Status("检查偷好友炉子中...");
  // Not due: only the status line above is shown, and neither list is tried.
  if (!StealCheckDue(ctx_.tables, ctx_.values.RedVip, ctx_.Hour())) return;
  // The second set's list is tried whatever the first one bought; a steal of a card whose
  // sources were all there ends the whole step.
  if (StealFromList(ctx_.tables.Card_1)) return;
  StealFromList(ctx_.tables.Card_2);
}

bool FriendStoves::StealFromList(const Table<TCardProgress>& list) {
  const StealPlan plan = ChooseSteal(list);
  // Each source in the plan is bought first, even when the plan names no card to steal.
  for (const std::int32_t source : plan.buys) buySell_.Buy(source);
  if (plan.cardId) Steal(*plan.cardId);
  return plan.endsCheck;
}

void FriendStoves::Steal(std::int32_t cardId) {
  ctx_.report.Status("偷好友炉子中...");
  // A step that leaves here, or on an empty PrepareSteal below, shows no closing status.
  if (ctx_.tablesInDoubt) return;
  const TCardSet sets = ctx_.settings.CardSet();
  const auto steal = PrepareSteal(ctx_.tables, sets, ctx_.values.RedVip, cardId);
  if (!steal) return;
  const std::string& friendUin = steal->friendUin;
  const std::vector<BoxSlotRef>& sources = steal->order.sources;
  std::vector<std::string> items{"ver=1", "targetid=" + std::to_string(cardId),
                                 "themeid=" + std::to_string(steal->order.themeId), "targettype=1",
                                 "opuin=" + friendUin};
  AppendSourceItems(sources, items);
  ctx_.Switchable(sets.useFriendStoves, "[系统]系统设置不允许自动偷炉。", "偷好友炉子完毕.", [&] {
    ctx_.runner.Post(
        ActionTexts("[魔卡]偷好友炉子失败。", "[魔卡]卡片进入好友炼卡炉需要输入验证码。"),
        "card_stove_steal", items,
        [&](const pugi::xml_document& answer) { OnStealAnswer(answer, friendUin, sources); });
  });
}

void FriendStoves::OnStealAnswer(const pugi::xml_document& answer, const std::string& friendUin,
                                 const std::vector<BoxSlotRef>& sources) {
  GameTables& tables = ctx_.tables;
  // The slot is worked out again from the tables and the red-VIP flag rather than carried from the
  // request; a missing row throws instead of being written.
  const std::size_t target = FriendStoveForSteal(tables, ctx_.values.RedVip);
  if (!tables.stovebox.Has(static_cast<long long>(target)))
    throw AnswerError("no friend stove slot");
  auto& row = tables.stovebox.At(target);
  row.record.OpUin = CutToCharacters(friendUin, kOpUinChars);
  PutOnStove(tables, answer, row, sources);
  const std::string name = ctx_.report.CardName(row.record.CardId);
  ctx_.report.Log("[魔卡]" + ctx_.report.CardMark(row.record.CardId) + "卡片进入好友炼卡炉。",
                  events::CardIntoStove{row.record.CardId, name, StoveKind::kFriend, friendUin});
  progress_.CountBoth();
  ctx_.Publish();
}

void FriendStoves::Collect(std::int32_t slot) {
  ctx_.report.Status("从好友家取卡中...");
  if (!ctx_.tables.stovebox.Has(slot)) return;
  // Copied before the request and captured by value, because the send lambda may run again for
  // each retry and the collect answer clears the row's OpUin.
  const std::string friendUin =
      ctx_.tables.stovebox.At(static_cast<std::size_t>(slot)).record.OpUin;
  ctx_.Switchable(
      ctx_.settings.CardSet().collectFromFriendStoves, "[系统]系统设置不需要自动领取练好的卡片。",
      "从好友家取卡完毕.", [&] {
        ctx_.runner.RunGame(
            ActionTexts("[魔卡]从好友家取卡失败。", "[魔卡]从好友家取卡需要输入验证码。",
                        "[魔卡]从好友家取卡失败需要输入验证码。"),
            [this, friendUin](const std::string& code) {
              // When code is empty this list holds a bare "code=" and the check below adds
              // nothing.
              std::vector<std::string> items{"slottype=1",
                                             "code=" + code,
                                             "ver=1",
                                             "opuin=" + friendUin,
                                             "slotid=" + std::to_string(game::kGuestStoveSlot),
                                             "uin=" + ctx_.uin};
              if (!code.empty()) items.push_back("code=" + code);  // the game wants it twice
              return ctx_.runner.SendGame("card_stove_stealcard_get", items);
            },
            [&](const pugi::xml_document& answer) { OnCollectAnswer(answer, slot); });
      });
}

void FriendStoves::OnCollectAnswer(const pugi::xml_document& answer, std::int32_t slot) {
  GameTables& tables = ctx_.tables;
  DeliverOffStove(tables, ctx_.report, answer, StoveKind::kFriend,
                  "从好友家炼卡炉成功取下，保存在保险箱内。",
                  "从好友家炼卡炉成功取下，保存在换卡箱内。");
  // At without a check: Collect checked Has for this slot before the request went out.
  auto& stove = tables.stovebox.At(static_cast<std::size_t>(slot));
  stove.record.CardId = 0;
  stove.record.OpUin.clear();
  RefreshStoveRow(stove, tables);
  ctx_.Publish();
}

void FriendStoves::Pin() {
  ctx_.report.Status("扣好友卡片中...");
  // The sell check runs before the setting is read, so it runs even when pinning is switched off.
  buySell_.SellCheck(true);
  const auto& stoves = ctx_.tables.stovebox;
  const std::string friendUin =
      stoves.Has(game::kGuestStoveSlot) ? stoves.At(game::kGuestStoveSlot).record.OpUin : "";
  ctx_.Switchable(ctx_.settings.CardSet().pinFriendStoves, "[系统]系统设置不自动扣卡。",
                  "扣好友卡片完毕.", [&] {
                    ctx_.runner.Post(
                        ActionTexts("[魔卡]扣卡失败。", "[魔卡]扣卡需要输入验证码。"),
                        "card_stove_pin",
                        {"slotid=" + std::to_string(game::kGuestStoveSlot), "slottype=1",
                         "opuin=" + friendUin, "ver=1", "uin=" + ctx_.uin},
                        [this](const pugi::xml_document& answer) { OnPinAnswer(answer); });
                  });
}

void FriendStoves::OnPinAnswer(const pugi::xml_document& answer) {
  GameTables& tables = ctx_.tables;
  DeliverOffStove(tables, ctx_.report, answer, StoveKind::kGuest,
                  "从主人家炼卡炉扣卡成功，保存在保险箱内。",
                  "从主人家炼卡炉扣卡成功，保存在换卡箱内。");
  auto& guest = tables.stovebox.At(game::kGuestStoveSlot);
  // Only the card is cleared; unlike a collect, the row's OpUin stays.
  guest.record.CardId = 0;
  RefreshStoveRow(guest, tables);
  ctx_.Publish();
}

void FriendStoves::PinAndCollectDone() {
  const auto& stoves = ctx_.tables.stovebox;
  if (stoves.Has(game::kGuestStoveSlot) &&
      GuestDueForPin(stoves.At(game::kGuestStoveSlot).record, ctx_.Now()))
    Pin();
  // Every row from the first friend slot to the table's end is checked; Collect is given the
  // record's own Slot number, not the row index.
  for (std::size_t p = game::kFriendStoveSlot; p < stoves.Size(); ++p) {
    const TStoveSlot& slot = stoves.At(p).record;
    if (StoveDone(slot, ctx_.Now())) Collect(slot.Slot);
  }
}

}  // namespace vandri
