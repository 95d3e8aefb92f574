// Daily rewards and random cards: the money draw and the red-diamond gift once a day, chances
// that grow every half hour, and the three drawing policies.
#include <charconv>
#include <pugixml.hpp>

#include "core/data/CardViews.h"
#include "core/data/XmlValues.h"
#include "core/engine/UnitCardThread.h"
#include "core/session/Entities.h"
#include "core/session/GameRequest.h"

namespace vandri {
namespace {

constexpr int kMaxChances = 16;

}  // namespace

int TCardThread::RandomChances() const {
  const std::string& text = tables_.player.UserRandChance;
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return (error != std::errc() || end != text.data() + text.size()) ? 0 : value;
}

void TCardThread::MoneyDraw() {
  ShowStatus("领取每日奖金中...");
  SwitchableAction(ctx_.settings.CardSet().check_user_money_draw, "[系统]系统设置不自动领奖。",
                   "领取每日奖金完毕.", [this] {
                     // This answer is read on its own terms: no code prompt, no new sign-in.
                     try {
                       pugi::xml_document answer;
                       LoadAnswer(answer, SendGame("card_user_money_draw", {"1=1"}));
                       OnMoneyDrawAnswer(answer);
                     } catch (const EngineQuit&) {
                       throw;
                     } catch (const std::exception&) {
                       if (quitting_) throw EngineQuit{};
                       AddLog("[魔卡]领取每日奖励失败。");
                       stateStale_ = true;
                     }
                   });
}

void TCardThread::OnMoneyDrawAnswer(const pugi::xml_document& answer) {
  const pugi::xml_node root = answer.document_element();
  if (ReadEnvelope(answer).code == 0) {
    tables_.player.UserLastGetMoneytTi = FormatStamp(ctx_.clock.BeijingNow());
    tables_.player.UserMoney = std::to_string(IntAttribute(root, "money"));
    AddLog(std::string("[魔卡]领取每日奖励成功，金币增加：") +
           root.attribute("money_plus").value());
    PublishSnapshot();
    return;
  }
  AddLog("[魔卡]领取每日奖励失败:" +
         DecodeEntities(root.first_attribute().next_attribute().value()));
}

void TCardThread::VipDailyGift() {
  PostAction(ActionTexts("[魔卡]领取红钻每日奖励失败。", "[魔卡]领取红钻每日奖励需要输入验证码。"),
             "card_user_vip_dailygift", {"uin=" + Uin, "type=1"},
             [this](const pugi::xml_document&) { OnVipDailyGiftAnswer(); });
}

void TCardThread::OnVipDailyGiftAnswer() {
  AddLog("[魔卡]领取红钻每日奖励成功。");
  ReadMainPage();
}

void TCardThread::RandomCardCheck() {
  ShowStatus("检查获取随机卡片中...");
  int chances = RandomChances();
  // At most one chance a check, however long ago the last growth was.
  if (static_cast<std::int64_t>(values_.PhaseTime) < BeijingToUnix(ctx_.clock.BeijingNow())) {
    chances = std::min(chances + 1, kMaxChances);
    tables_.player.UserRandChance = std::to_string(chances);
    values_.PhaseTime += 1800;
    PublishSnapshot();
  }
  if (chances <= 0) return;
  const TCardNum num = ctx_.settings.CardNum();
  int draws = 0;
  switch (num.GetCardType) {
    case 0:
      draws = 1;
      break;
    case 1:
      if (chances >= num.CardNumMax && chances >= num.CardNumMin)
        draws = chances - num.CardNumMin + 1;
      break;
    case 2: {
      const int h = Hour();
      const bool inside = num.CardTimeMin <= num.CardTimeMax
                              ? (num.CardTimeMin <= h && h < num.CardTimeMax)
                              : (h >= num.CardTimeMin || h < num.CardTimeMax);
      draws = (inside || chances >= 14) ? 1 : 0;
      break;
    }
    default:
      break;
  }
  for (int i = 0; i < draws; ++i) DrawRandomCard();
}

void TCardThread::DrawRandomCard() {
  ShowStatus("获取随机卡片中...");
  if (!MakeRoom(true)) return;
  const TableRow<TBoxSlot>* target = nullptr;
  for (const auto& row : tables_.changebox) {
    if (row.record.CardId == 0) {
      target = &row;
      break;
    }
  }
  if (target == nullptr) return;
  const std::string slot = std::to_string(target->record.Slot);
  SwitchableAction(ctx_.settings.CardSet().Check_User_Get, "[系统]系统设置不自动领取随机卡片。",
                   "获取随机卡片完毕.", [&] {
                     PostAction(
                         ActionTexts("[魔卡] 随机取卡失败。", "[魔卡]获取随机卡片需要输入验证码。"),
                         "card_user_random_get", {"iSlotNo=" + slot},
                         [this](const pugi::xml_document& answer) { OnRandomCardAnswer(answer); });
                   });
}

void TCardThread::OnRandomCardAnswer(const pugi::xml_document& answer) {
  const pugi::xml_node root = answer.document_element();
  const pugi::xml_node card = root.first_child();
  const std::int32_t slot = IntAttribute(card, "slot");
  if (!tables_.changebox.Has(slot)) throw AnswerError("the draw names a slot that is not there");
  auto& row = tables_.changebox.At(static_cast<std::size_t>(slot));
  row.record.CardId = IntAttribute(card, "id");
  RefreshBoxRow(row, tables_);
  AddLog("[魔卡]获取随机卡片【" + CardName(row.record.CardId) + "】成功。");
  tables_.player.UserRandChance = std::to_string(RandomChances() - 1);
  tables_.player.UserLastRandti = FormatStamp(UnixToBeijing(TimeAttribute(root, "lastrandti")));
  PublishSnapshot();
}

}  // namespace vandri
