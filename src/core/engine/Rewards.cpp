/*
 * Runs the daily rewards and the random-card draws for one account through the shared family
 * context. CheckNewDay compares the last money-draw stamp with the current Beijing time. On a new
 * day it calls MoneyDraw and, for red-VIP accounts, VipDailyGift. RandomCardCheck first lets the
 * chances grow for the current Unix time and then calls DrawRandomCard as many times as DrawsFor
 * allows. Each draw asks BuySell to make room and posts into the first empty exchange-box slot,
 * and the answer handlers write the player table and publish it.
 */
#include "core/engine/Rewards.h"

#include <pugixml.hpp>

#include "core/data/CardViews.h"
#include "core/data/XmlValues.h"
#include "core/engine/BuySell.h"
#include "core/engine/Decisions.h"
#include "core/engine/FamilyContext.h"
#include "core/engine/GameData.h"
#include "core/session/Entities.h"
#include "core/session/GameRequest.h"

namespace vandri {
void Rewards::CheckNewDay() {
  // The rewards are tried only when the stored stamp and now fall on different days. The gift is
  // tried after MoneyDraw returns, because MoneyDraw catches its own request failures.
  if (!IsNewDay(ctx_.tables.player.UserLastGetMoneytTi, ctx_.clock.BeijingNow())) return;
  MoneyDraw();
  if (ctx_.values.RedVip) VipDailyGift();
}

void Rewards::MoneyDraw() {
  ctx_.report.Status("领取每日奖金中...");
  // The drawMoney setting decides whether the lambda runs; the two texts are the disabled notice
  // and the completion status.
  ctx_.Switchable(ctx_.settings.CardSet().drawMoney, "[系统]系统设置不自动领奖。",
                  "领取每日奖金完毕.", [this] {
                    // This answer is read on its own terms: no code prompt, no new sign-in.
                    try {
                      pugi::xml_document answer;
                      // The request goes straight through SendGame instead of Post, so the answer
                      // is loaded and checked here.
                      LoadAnswer(answer, ctx_.runner.SendGame("card_user_money_draw", {"1=1"}));
                      OnMoneyDrawAnswer(answer);
                    } catch (const EngineQuit&) {
                      // EngineQuit is rethrown so that a quit ends the engine loop instead of
                      // being logged as a failed draw.
                      throw;
                    } catch (const std::exception& e) {
                      // The quit check runs before the failure is reported.
                      ctx_.runner.ThrowIfQuitting();
                      ctx_.report.Failure("[魔卡]领取每日奖励失败。", e);
                      // This is the same flag RunCycle reads, so the next cycle rereads the main
                      // page before its other steps.
                      ctx_.tablesInDoubt = true;
                    }
                  });
}

void Rewards::OnMoneyDrawAnswer(const pugi::xml_document& answer) {
  const pugi::xml_node root = answer.document_element();
  // Envelope code 0 is success; any other code falls through to the failure log below.
  if (ReadEnvelope(answer).code == 0) {
    // Stamping now makes the next CheckNewDay see the same day and skip the draw.
    ctx_.tables.player.UserLastGetMoneytTi = ctx_.clock.BeijingNow();
    // UserMoney is held as text, so the root's integer money attribute is converted back to a
    // string.
    ctx_.tables.player.UserMoney = std::to_string(IntAttribute(root, "money"));
    ctx_.report.Log(
        std::string("[魔卡]领取每日奖励成功，金币增加：") + root.attribute("money_plus").value(),
        events::MoneyDraw{Int64Attribute(root, "money_plus")}, MoneyAfter(ctx_.tables.player));
    ctx_.Publish();
    return;
  }
  // The message is the root's second attribute with its entities decoded; with pugixml, a root
  // with fewer attributes yields an empty value.
  ctx_.report.Log("[魔卡]领取每日奖励失败:" +
                  DecodeEntities(root.first_attribute().next_attribute().value()));
}

void Rewards::VipDailyGift() {
  // The callback logs the gift and then rereads the main page, so the tables reflect it.
  ctx_.runner.Post(
      ActionTexts("[魔卡]领取红钻每日奖励失败。", "[魔卡]领取红钻每日奖励需要输入验证码。"),
      "card_user_vip_dailygift", {"uin=" + ctx_.uin, "type=1"}, [this](const pugi::xml_document&) {
        ctx_.report.Log("[魔卡]领取红钻每日奖励成功。", events::RedDiamondReward{});
        gameData_.ReadMainPage();
      });
}

void Rewards::RandomCardCheck() {
  ctx_.report.Status("检查获取随机卡片中...");
  // The stored count is used unless GrowChances reports growth. In that case the grown count and
  // the next phase time replace the stored ones and are published before any draw.
  int chances = RandomChances(ctx_.tables.player);
  if (const auto growth =
          GrowChances(ctx_.tables.player, ctx_.values, BeijingToUnix(ctx_.clock.BeijingNow()))) {
    chances = growth->chances;
    ctx_.tables.player.UserRandChance = chances;
    ctx_.values.PhaseTime = growth->nextPhase;
    ctx_.Publish();
  }
  // The number of draws comes from the chances, the card-count setting and the current hour; with
  // zero, the loop makes no request.
  const int draws = DrawsFor(chances, ctx_.settings.CardNum(), ctx_.Hour());
  for (int i = 0; i < draws; ++i) DrawRandomCard();
}

void Rewards::DrawRandomCard() {
  ctx_.report.Status("获取随机卡片中...");
  // A false return from MakeRoom(true) skips the draw before any slot is chosen.
  if (!buySell_.MakeRoom(true)) return;
  const auto target = FirstEmptySlot(ctx_.tables.changebox);
  // With no empty exchange-box slot, nothing is posted.
  if (!target) return;
  const std::string slot = std::to_string(*target);
  ctx_.Switchable(ctx_.settings.CardSet().drawRandomCards, "[系统]系统设置不自动领取随机卡片。",
                  "获取随机卡片完毕.", [&] {
                    ctx_.runner.Post(
                        ActionTexts("[魔卡] 随机取卡失败。", "[魔卡]获取随机卡片需要输入验证码。"),
                        "card_user_random_get", {"iSlotNo=" + slot},
                        [this](const pugi::xml_document& answer) { OnRandomCardAnswer(answer); });
                  });
}

void Rewards::OnRandomCardAnswer(const pugi::xml_document& answer) {
  GameTables& tables = ctx_.tables;
  const pugi::xml_node root = answer.document_element();
  const pugi::xml_node card = root.first_child();
  // The slot is read from the answer's first child, not taken from the request.
  const std::int32_t slot = IntAttribute(card, "slot");
  // A slot outside the exchange box throws before any table changes.
  if (!tables.changebox.Has(slot)) throw AnswerError("the draw names a slot that is not there");
  auto& row = tables.changebox.At(static_cast<std::size_t>(slot));
  row.record.CardId = IntAttribute(card, "id");
  RefreshBoxRow(row, tables);
  const std::string name = ctx_.report.CardName(row.record.CardId);
  ctx_.report.Log("[魔卡]获取随机卡片" + ctx_.report.CardMark(row.record.CardId) + "成功。",
                  events::RandomCard{row.record.CardId, name});
  // One chance is spent, computed again from the player row: 3 chances become 2.
  tables.player.UserRandChance = RandomChances(tables.player) - 1;
  // The answer's last-draw time is converted from Unix time to Beijing time for the player row.
  tables.player.UserLastRandti = UnixToBeijing(TimeAttribute(root, "lastrandti"));
  ctx_.Publish();
}

}  // namespace vandri
