/*
 * Reads the market's exchange offers and trades spare box cards for missing ones. A reading
 * fetches the script answer through the action runner, loads its two JSON lists into ShopCard1 and
 * ShopCard2, and sets the cycle's pause and the offers' end from the answer's time member. An
 * exchange posts a target card with its source slots. Its answer writes the target into each
 * source's box row and recounts both progress lists.
 */
#include "core/engine/Market.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "core/data/CardViews.h"
#include "core/engine/CyclePlan.h"
#include "core/engine/Decisions.h"
#include "core/engine/FamilyContext.h"
#include "core/engine/ProgressLists.h"
#include "core/session/GameFacts.h"
#include "core/session/GameRequest.h"
#include "core/session/TextScan.h"

namespace vandri {
namespace {

// Raised only while an answer is being parsed, and caught in OnMarketAnswer, where it becomes a
// request for a code.
struct MarketError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A member as a whole number: absent 0, present but not a number an error.
std::int32_t Whole(const nlohmann::json& object, const char* name) {
  if (!object.contains(name)) return 0;
  const nlohmann::json& value = object.at(name);
  if (!value.is_number())
    throw MarketError(std::string("market member ") + name + " is not a number");
  return static_cast<std::int32_t>(std::lround(value.get<double>()));
}

// The exchange's source item: card, slot and box ("1304_3_0").
std::string SourceToken(const BoxSlotRef& source) {
  // The last part is 1 for a slot in storebox and 0 for changebox, the same choice
  // OnExchangeAnswer makes when it writes the result back.
  return std::to_string(source.cardId) + "_" + std::to_string(source.slot) +
         (source.safe ? "_1" : "_0");
}

}  // namespace

void Market::MarketCheck() {
  ctx_.report.Status("检查是否获取商品信息中...");
  // Both skip cases drop any old offers and their end time, so no stale offer stays in the tables,
  // and set the pause to kNoMarketSeconds.
  auto skip = [this](const std::string& text) {
    ctx_.values.Interval = kNoMarketSeconds;
    ctx_.values.marketUntil = {};
    ctx_.tables.ShopCard1.Clear();
    ctx_.tables.ShopCard2.Clear();
    ctx_.report.Log(text);
    ctx_.Publish();
  };
  switch (MarketReadNeeded(ctx_.tables, ctx_.settings.CardSet())) {
    case MarketNeed::kNotNeeded:
      skip("[魔卡]不需要读取商城卡片，跳过5分钟。");
      return;
    case MarketNeed::kNothingToSwap:
      skip("[魔卡]暂时没有要换的卡片。");
      return;
    case MarketNeed::kRead:
      // Without a reading (switched off, failed or cancelled) the cycle goes on as when no
      // market window is open, rather than stopping every other step.
      if (!ReadMarket()) ctx_.values.Interval = kNoMarketSeconds;
      return;
  }
}

bool Market::ReadMarket() {
  ctx_.report.Status("获取商店卡片中...");
  bool read = false;
  ctx_.Switchable(ctx_.settings.CardSet().readMarket, "[系统]系统设置为不自动读取商店卡片信息。",
                  "获取商城卡片信息完毕.", [&] { read = ReadOffers(); });
  return read;
}

bool Market::ReadOffers() {
  const ActionTexts texts("[魔卡]读取商卡片信息失败。", "[魔卡]读取商城卡片信息需要输入验证码。");
  return ctx_.runner.Run(
      texts,
      [this](const std::string& code) {
        // The timestamp is the current moment as Unix time; a code is appended only when the
        // runner passes a non-empty one.
        std::string url =
            game::ScriptUrl(ctx_.runner.Hosts(), "card_market_npc_exchange_read") +
            "?type=0&step=1&timestamp=" + std::to_string(BeijingToUnix(ctx_.clock.BeijingNow()));
        if (!code.empty()) url += "&code=" + code;
        return ctx_.runner.Get(url, ActionRunner::Fetch::kScriptAnswer);
      },
      [&](const std::string& body) {
        // Only the outermost braced object of the body is parsed; a body without one is dropped
        // rather than refused.
        const auto object = OutermostBraces(body);
        if (!object) return AnswerVerdict::Dropped();
        return OnMarketAnswer(*object, texts.failure);
      },
      // A read changes nothing in the game.
      FailureMeans::kNothingChanged);
}

AnswerVerdict Market::OnMarketAnswer(std::string_view objectText, const std::string& failure) {
  GameTables& tables = ctx_.tables;
  // Parsing does not throw: text that is not JSON yields a discarded value, fails the object test
  // below and ends as a need-code refusal.
  const nlohmann::json marketJson = nlohmann::json::parse(objectText, nullptr, false);
  // The market speaks JSON with the game's codes: a refusal names its code and carries no data.
  if (marketJson.is_object() && marketJson.contains("code") && marketJson.at("code").is_number()) {
    const int refusal = static_cast<int>(std::lround(marketJson.at("code").get<double>()));
    if (refusal != 0) return AnswerVerdict::Refused(refusal, failure);
  }
  try {
    // The first list and the end time are cleared before any check, so an unusable answer leaves
    // no stale first-list offers behind.
    tables.ShopCard1.Clear();
    ctx_.values.marketUntil = {};
    if (!marketJson.is_object()) throw MarketError("the market sent no JSON object");
    const nlohmann::json& data =
        marketJson.contains("data") ? marketJson.at("data") : nlohmann::json();
    // The data must be exactly two arrays, as in [[...],[...]]; a missing data member becomes null
    // and fails here.
    if (!data.is_array() || data.size() != 2 || !data[0].is_array() || !data[1].is_array()) {
      throw MarketError("the market's data is not two lists");
    }
    Table<TMarketCard>* lists[] = {&tables.ShopCard1, &tables.ShopCard2};
    for (std::size_t l = 0; l < 2; ++l) {
      if (l == 1) lists[l]->Clear();
      for (std::size_t i = 0; i < data[l].size(); ++i) {
        const nlohmann::json& offer = data[l][i];
        if (!offer.is_object()) throw MarketError("a market offer is not an object");
        // Each offer keeps its position in its list as the last field; a missing id or tid becomes
        // 0.
        lists[l]->Append(
            TMarketCard{Whole(offer, "id"), "", Whole(offer, "tid"), static_cast<std::int32_t>(i)});
      }
    }
    ctx_.values.Interval = Whole(marketJson, "time");
    // Interval is widened before multiplying, so seconds to milliseconds cannot overflow 32 bits;
    // a time of 300 puts the end 300000 ms after now.
    ctx_.values.marketUntil =
        BeijingTime{ctx_.clock.BeijingNow().unixMs + std::int64_t{ctx_.values.Interval} * 1000};
  } catch (const MarketError&) {
    // An answer the engine cannot use is taken as the game asking for a code.
    ctx_.Publish();
    return AnswerVerdict::Refused(Envelope::kNeedCode, failure);
  }
  ctx_.report.Log("[魔卡]读取卡片信息成功。");
  ctx_.Publish();
  return AnswerVerdict::Applied();
}

void Market::ExchangeCheck() {
  ctx_.report.Status("检查和商城换卡中...");
  for (const PlannedExchange& plan :
       PlanExchanges(ctx_.tables, ctx_.settings.CardSet(), ctx_.settings.CardNum()))
    Exchange(plan.target, plan.sources);
}

void Market::Exchange(std::int32_t target, const std::vector<BoxSlotRef>& sources) {
  ctx_.report.Status("和商城换卡中...");
  // Nothing is sent while the tables are in doubt or when there is no card to give.
  if (ctx_.tablesInDoubt) return;
  if (sources.empty()) return;
  const auto* card = ctx_.tables.card.Find(target);
  std::string sourceItem;
  for (const BoxSlotRef& source : sources)
    sourceItem += (sourceItem.empty() ? "" : "|") + SourceToken(source);
  const std::vector<std::string> items{"destcard=" + std::to_string(target),
                                       "desttheme=" + std::to_string(card ? card->ThemeId : 0),
                                       "srcinfo=" + sourceItem};
  ctx_.Switchable(
      ctx_.settings.CardSet().exchangeWithMarket, "[系统]系统设置不自动换卡。", "和商城换卡片完毕.",
      [&] {
        ctx_.runner.Post(
            ActionTexts("[魔卡]和商城交换卡片失败。", "[魔卡]和商店交换卡片需要输入验证码。"),
            "card_market_npc_exchange", items,
            [&](const pugi::xml_document&) { OnExchangeAnswer(target, sources); });
      });
}

void Market::OnExchangeAnswer(std::int32_t target, const std::vector<BoxSlotRef>& sources) {
  GameTables& tables = ctx_.tables;
  std::vector<std::int32_t> cardsOut;
  for (const BoxSlotRef& source : sources) {
    cardsOut.push_back(source.cardId);
    Table<TBoxSlot>& box = source.safe ? tables.storebox : tables.changebox;
    // A slot the box lacks is skipped, yet its card still goes into cardsOut and the count.
    if (!box.Has(source.slot)) continue;
    auto& row = box.At(static_cast<std::size_t>(source.slot));
    row.record.CardId = target;
    RefreshBoxRow(row, tables);
  }
  const auto count = static_cast<std::int32_t>(sources.size());
  ctx_.report.Log(
      "[魔卡]和商店换卡" + ctx_.report.CardMark(target) + "成功" + std::to_string(count) + "张。",
      events::MarketExchange{target, ctx_.report.CardName(target), count, std::move(cardsOut)});
  // The boxes changed, so both progress lists are recounted before the snapshot.
  progress_.CountBoth();
  ctx_.Publish();
}

}  // namespace vandri
