// The market: read when a basic card of a chosen set is missing and a spare basic card could be
// offered for it; its answer sets the cycle's pause. The exchange gives spare basic cards for
// the missing ones on offer now.
#include <cmath>
#include <nlohmann/json.hpp>

#include "core/data/CardViews.h"
#include "core/engine/UnitCardThread.h"
#include "core/session/FormEncoding.h"
#include "core/session/GameRequest.h"
#include "core/session/Regex.h"
#include "core/session/TextScan.h"

namespace vandri {
namespace {

constexpr std::int32_t kNoMarketInterval = 300;

bool MissingBasic(const Table<TCardProgress>& list) {
  for (const auto& row : list) {
    if (row.record.Price == 10 && row.record.Have < row.record.Need) return true;
  }
  return false;
}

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

}  // namespace

void TCardThread::MarketCheck() {
  ShowStatus("检查是否获取商品信息中...");
  const bool set1 = MissingBasic(tables_.Card_1);
  const bool set2 = !set1 && MissingBasic(tables_.Card_2);
  auto skip = [this](const std::string& text) {
    values_.Interval = kNoMarketInterval;
    tables_.ShopCard1.Clear();
    tables_.ShopCard2.Clear();
    AddLog(text);
    PublishSnapshot();
  };
  if (!set1 && !set2) {
    skip("[魔卡]不需要读取商城卡片，跳过5分钟。");
    return;
  }
  const TCardSet sets = ctx_.settings.CardSet();
  auto isProtected = [&](std::int32_t theme) {
    if (set1) return theme == sets.card_theme_0;
    if (sets.CheckTwoCard) return theme == sets.card_theme_0 || theme == sets.card_theme_1;
    return theme == sets.card_theme_1;
  };
  for (const Table<TBoxSlot>* box : {&tables_.storebox, &tables_.changebox}) {
    for (const auto& row : *box) {
      if (row.record.CardId > 0 && row.record.Price == 10 && !isProtected(row.record.ThemeId)) {
        // Without a reading (switched off, failed or cancelled) the cycle goes on as when no
        // market window is open, rather than stopping every other step.
        if (!ReadMarket()) values_.Interval = kNoMarketInterval;
        return;
      }
    }
  }
  skip("[魔卡]暂时没有要换的卡片。");
}

bool TCardThread::ReadMarket() {
  ShowStatus("获取商店卡片中...");
  bool read = false;
  SwitchableAction(ctx_.settings.CardSet().CheckRead, "[系统]系统设置为不自动读取商店卡片信息。",
                   "获取商城卡片信息完毕.", [&] { read = ReadMarketOffers(); });
  return read;
}

bool TCardThread::ReadMarketOffers() {
  const ActionTexts texts("[魔卡]读取商卡片信息失败。", "[魔卡]读取商城卡片信息需要输入验证码。");
  const ActionScope scope(*this);
  std::string code;  // the typed code of a retry
  for (;;) {
    std::string url = ctx_.channel.hosts.gameCgiHost +
                      "/cgi-bin/card_market_npc_exchange_read?type=0&step=1&timestamp=" +
                      std::to_string(BeijingToUnix(ctx_.clock.BeijingNow()));
    if (!code.empty()) url += "&code=" + FormEncode(code);
    std::string body;
    try {
      HttpClient client;
      PrepareRequest(client, RequestCookie(), ctx_.channel, Compressor);
      body = client.Get(url).body;
    } catch (const TransportError&) {
      if (quitting_) throw EngineQuit{};
      AddLog(texts.failure);
      return false;
    }
    const auto object = OutermostBraces(body);
    if (!object) return false;
    const std::optional<int> refusal = OnMarketAnswer(*object);
    if (!refusal) return true;
    if (*refusal == Envelope::kSessionLost) {
      captchaCookies_.clear();
      code.clear();
      RequireRelogin();
      continue;
    }
    if (*refusal != Envelope::kNeedCode) {
      AddLog(texts.failure);
      return false;
    }
    const auto typed = AskForCode(texts);
    if (!typed) return false;
    captchaCookies_ = typed->captchaCookies;
    code = typed->code;
  }
}

std::optional<int> TCardThread::OnMarketAnswer(std::string_view objectText) {
  const nlohmann::json MarketJson = nlohmann::json::parse(objectText, nullptr, false);
  // The market speaks JSON with the game's codes: a refusal names its code and carries no data.
  if (MarketJson.is_object() && MarketJson.contains("code") && MarketJson.at("code").is_number()) {
    const int refusal = static_cast<int>(std::lround(MarketJson.at("code").get<double>()));
    if (refusal != 0) return refusal;
  }
  try {
    tables_.ShopCard1.Clear();
    if (!MarketJson.is_object()) throw MarketError("the market sent no JSON object");
    const nlohmann::json& data =
        MarketJson.contains("data") ? MarketJson.at("data") : nlohmann::json();
    if (!data.is_array() || data.size() != 2 || !data[0].is_array() || !data[1].is_array()) {
      throw MarketError("the market's data is not two lists");
    }
    Table<TMarketCard>* lists[] = {&tables_.ShopCard1, &tables_.ShopCard2};
    for (std::size_t l = 0; l < 2; ++l) {
      if (l == 1) lists[l]->Clear();
      for (std::size_t i = 0; i < data[l].size(); ++i) {
        const nlohmann::json& offer = data[l][i];
        if (!offer.is_object()) throw MarketError("a market offer is not an object");
        auto& row = lists[l]->Add(
            std::to_string(i), TMarketCard{Whole(offer, "id"), "", Whole(offer, "tid")}, {"", ""});
        RefreshMarketRow(row, tables_);
      }
    }
    values_.Interval = Whole(MarketJson, "time");
  } catch (const MarketError&) {
    // An answer the engine cannot use is taken as the game asking for a code.
    PublishSnapshot();
    return Envelope::kNeedCode;
  }
  AddLog("[魔卡]读取卡片信息成功。");
  PublishSnapshot();
  return std::nullopt;
}

void TCardThread::ExchangeCheck() {
  ShowStatus("检查和商城换卡中...");
  const TCardSet sets = ctx_.settings.CardSet();
  const bool set1 = MissingBasic(tables_.Card_1);
  Table<TCardProgress>& list = set1 ? tables_.Card_1 : tables_.Card_2;
  const std::int32_t theme = set1 ? sets.card_theme_0 : sets.card_theme_1;
  const TCardNum num = ctx_.settings.CardNum();

  std::vector<std::int32_t> wanted;
  for (const auto& offer : tables_.ShopCard1) {
    if (offer.record.ThemeId != theme) continue;
    const auto* row = list.FindId(offer.record.CardId);
    if (row && row->record.Have < row->record.Need && row->record.Stored < num.CardMax)
      wanted.push_back(offer.record.CardId);
  }
  if (wanted.empty()) return;

  std::vector<std::string> spare;
  for (const Table<TBoxSlot>* box : {&tables_.changebox, &tables_.storebox}) {
    const char* kind = box == &tables_.changebox ? "_0" : "_1";
    for (const auto& row : *box) {
      const TBoxSlot& slot = row.record;
      const bool guarded =
          slot.ThemeId == sets.card_theme_0 || (!set1 && slot.ThemeId == sets.card_theme_1);
      if (slot.CardId > 0 && slot.Price == 10 && !guarded) {
        spare.push_back(std::to_string(slot.CardId) + "_" + std::to_string(slot.Slot) + kind);
      }
    }
  }
  std::int32_t ExchangeBatch =
      static_cast<std::int32_t>((spare.size() + wanted.size() - 1) / wanted.size());
  if (num.CardChangeNum < ExchangeBatch) ExchangeBatch = num.CardChangeNum;

  for (const std::int32_t target : wanted) {
    const auto* row = list.FindId(target);
    std::int64_t n = std::min<std::int64_t>(ExchangeBatch, row->record.Need - row->record.Have);
    n = std::min<std::int64_t>(n, static_cast<std::int64_t>(spare.size()));
    std::vector<std::string> sources;
    // From the end: the safe box's highest slots are given first.
    for (std::int64_t i = 0; i < n; ++i) {
      sources.push_back(spare.back());
      spare.pop_back();
    }
    ExchangeCards(target, sources);
  }
}

void TCardThread::ExchangeCards(std::int32_t ExchangeTarget,
                                const std::vector<std::string>& ExchangeSources) {
  ShowStatus("和商城换卡中...");
  if (stateStale_) return;
  if (ExchangeSources.empty()) return;
  const auto* card = tables_.card.FindId(ExchangeTarget);
  std::string sources;
  for (const std::string& token : ExchangeSources) sources += (sources.empty() ? "" : "|") + token;
  const std::vector<std::string> items{"destcard=" + std::to_string(ExchangeTarget),
                                       "desttheme=" + std::to_string(card ? card->ThemeId : 0),
                                       "srcinfo=" + sources};
  SwitchableAction(
      ctx_.settings.CardSet().CheckChange, "[系统]系统设置不自动换卡。", "和商城换卡片完毕.", [&] {
        PostAction(
            ActionTexts("[魔卡]和商城交换卡片失败。", "[魔卡]和商店交换卡片需要输入验证码。"),
            "card_market_npc_exchange", items,
            [&](const pugi::xml_document&) { OnExchangeAnswer(ExchangeTarget, ExchangeSources); });
      });
}

void TCardThread::OnExchangeAnswer(std::int32_t ExchangeTarget,
                                   const std::vector<std::string>& ExchangeSources) {
  static const Regex token("(\\d+)_(\\d+)_(\\d+)");
  for (const std::string& text : ExchangeSources) {
    const auto match = token.FirstMatch(text);
    if (!match) continue;
    Table<TBoxSlot>& box = match->Group(3) == "1" ? tables_.storebox : tables_.changebox;
    const long long slot = std::stoll(match->Group(2));
    if (!box.Has(slot)) continue;
    auto& row = box.At(static_cast<std::size_t>(slot));
    row.record.CardId = ExchangeTarget;
    RefreshBoxRow(row, tables_);
  }
  const auto* card = tables_.card.FindId(ExchangeTarget);
  AddLog("[魔卡]和商店换卡【" + (card ? std::string(card->Name) : std::string()) + "】成功" +
         std::to_string(ExchangeSources.size()) + "张。");
  CountBoth();
  PublishSnapshot();
}

}  // namespace vandri
