/*
 * Hands in complete card sets and moves ticked cards between the exchange box and the safe box.
 * Each step posts one request through ctx_.runner, and the answer callback updates the tables,
 * logs and publishes. SubmitCheck builds and counts the first progress list and submits its theme
 * when that list is complete. Only when it is not does it turn to the second list. After the first
 * theme is handed in, the two sets swap places in the settings. Moves are paired by
 * PairTickedMoves and sent one request each.
 */
#include "core/engine/Collection.h"

#include <pugixml.hpp>

#include "core/data/CardViews.h"
#include "core/data/XmlValues.h"
#include "core/engine/Decisions.h"
#include "core/engine/FamilyContext.h"
#include "core/engine/GameData.h"
#include "core/engine/ProgressLists.h"

namespace vandri {

void Collection::SubmitCheck() {
  ctx_.report.Status("检查是否有卡片组可以提交...");
  // The list is built and counted before SetComplete reads it, so the answer reflects the boxes as
  // they are now.
  progress_.Build(1);
  progress_.Count(1);
  const TCardSet sets = ctx_.settings.CardSet();
  // At most one set is handed in per check; the second list is not even built when the first is
  // complete.
  if (SetComplete(ctx_.tables.Card_1)) {
    Submit(sets.firstTheme);
    return;
  }
  progress_.Build(2);
  progress_.Count(2);
  if (SetComplete(ctx_.tables.Card_2)) Submit(sets.secondTheme);
}

void Collection::Submit(std::int32_t theme) {
  ctx_.report.Status("提交卡片中...");
  const TCardSet sets = ctx_.settings.CardSet();
  // GiftFor gives the first gift only for the first theme; any other theme gets the second gift.
  const std::int32_t gift = GiftFor(sets, theme);
  const std::vector<std::string> items{"theme=" + std::to_string(theme), "themetype=0",
                                       "giftid=" + std::to_string(gift)};
  ctx_.Switchable(sets.handInSets, "[系统]魔卡设置不自动提交提交卡片组。", "提交卡片组完毕。", [&] {
    ctx_.runner.Post(ActionTexts("[魔卡]提交卡片失败。", "[魔卡]提交卡片需要输入验证码。"),
                     "card_collection_add", items, [&](const pugi::xml_document& answer) {
                       OnSubmitAnswer(answer, theme, gift);
                     });
  });
}

void Collection::OnSubmitAnswer(const pugi::xml_document& answer, std::int32_t theme,
                                std::int32_t gift) {
  const auto* reward = ctx_.tables.card.Find(IntAttribute(answer.document_element(), "sendcard"));
  const std::string name = reward ? std::string(reward->Name) : std::string();
  ctx_.report.Log(reward ? "[魔卡]提交卡片成功，获取卡片：" + name + "。" : "[魔卡]提交卡片成功。",
                  events::SetHandedIn{theme, gift, reward ? reward->Id : 0, name});
  gameData_.ReadMainPage();
  TCardSet sets = ctx_.settings.CardSet();
  // Example: first 5 and second 9; handing in 5 leaves first 9 and second 5. Handing in the second
  // theme changes no setting.
  if (theme == sets.firstTheme) {
    // The set that was second goes on as the first; the one just handed in becomes the second.
    std::swap(sets.firstTheme, sets.secondTheme);
    std::swap(sets.firstGift, sets.secondGift);
    // A failed save is only logged. The progress lists are still rebuilt and published, from the
    // swapped local copy.
    try {
      ctx_.settings.SaveCardSet(sets);
    } catch (const std::exception& e) {
      ctx_.report.Log(std::string("[系统]卡片设置保存失败：") + e.what());
    }
  }
  // Runs after ReadMainPage, so the rebuilt lists see the tables as the main page now gives them.
  progress_.Rebuild();
  ctx_.Publish();
}

void Collection::TakeFromSafe() {
  MoveTicked(true);
}

void Collection::PutIntoSafe() {
  MoveTicked(false);
}

void Collection::MoveTicked(bool fromSafe) {
  for (const StorageMove& move : PairTickedMoves(ctx_.tables, fromSafe))
    Move(fromSafe, move.exchangeSlot, move.safeSlot);
}

void Collection::Move(bool fromSafe, std::int32_t exchangeSlot, std::int32_t safeSlot) {
  ctx_.report.Status("移动用户卡片中...");
  // The game's move type: 1 from the safe box, 0 into it.
  const int type = fromSafe ? 1 : 0;
  // Example: fromSafe with exchange slot 3 and safe slot 7 sends type=1, src=7, desc=3; into the
  // safe box it is type=0, src=3, desc=7.
  const std::int32_t source = fromSafe ? safeSlot : exchangeSlot;
  const std::int32_t destination = fromSafe ? exchangeSlot : safeSlot;
  const std::vector<std::string> items{"type=" + std::to_string(type), "uin=" + ctx_.uin,
                                       "src=" + std::to_string(source),
                                       "desc=" + std::to_string(destination)};
  ctx_.runner.Post(ActionTexts("[魔卡]移动卡片失败。", "[魔卡]用户移动卡片需要输入验证码。"),
                   "card_user_storage_exchange", items, [&](const pugi::xml_document&) {
                     OnMoveAnswer(fromSafe, exchangeSlot, safeSlot);
                   });
  ctx_.report.Status("移动用户卡片完毕.");
}

void Collection::OnMoveAnswer(bool fromSafe, std::int32_t exchangeSlot, std::int32_t safeSlot) {
  GameTables& tables = ctx_.tables;
  // Both slots are checked before At is used on them; a missing one ends the answer with
  // AnswerError and leaves the tables untouched.
  if (!tables.changebox.Has(exchangeSlot) || !tables.storebox.Has(safeSlot)) {
    throw AnswerError("a move between slots that are not there");
  }
  auto& exchange = tables.changebox.At(static_cast<std::size_t>(exchangeSlot));
  auto& safe = tables.storebox.At(static_cast<std::size_t>(safeSlot));
  auto& to = fromSafe ? exchange : safe;
  // The destination row is read after MoveBoxCard, so the logged card is the one that arrived
  // there.
  MoveBoxCard(fromSafe ? safe : exchange, to, tables);
  const std::string name = ctx_.report.CardName(to.record.CardId);
  ctx_.report.Log(
      "[魔卡]" + ctx_.report.CardMark(to.record.CardId) +
          (fromSafe ? "从保险箱移动到换卡箱成功。" : "从换卡箱移动到保险箱成功。"),
      events::StorageMove{to.record.CardId, name, fromSafe ? BoxKind::kExchange : BoxKind::kSafe});
  ctx_.Publish();
}

}  // namespace vandri
