// The game data family: friends, props, the card catalogue, the gifts and the main page, read
// when the engine starts (in that order) and the main page again whenever it is asked for.
#include <pugixml.hpp>

#include "core/data/GameReaders.h"
#include "core/data/MainPageReaders.h"
#include "core/data/XmlValues.h"
#include "core/engine/UnitCardThread.h"
#include "core/session/GameRequest.h"

namespace vandri {

void TCardThread::ReadGameData() {
  ReadFriends();
  ReadProps();
  ReadCardCatalogue();
  ReadGifts();
  ReadMainPage();
  RebuildProgress();
  PublishSnapshot();
}

void TCardThread::Refresh() {
  ReadMainPage();
}

void TCardThread::PublishSnapshot() {
  const TCardSet sets = ctx_.settings.CardSet();
  ctx_.host.PublishSnapshot(
      snapshots_.Build(tables_, values_, sets.card_theme_0, sets.card_theme_1));
}

void TCardThread::ReadFile(const std::string& url, bool gameProfile, const std::string& failure,
                           const std::function<void(std::string body)>& read) {
  try {
    HttpClient client;
    if (gameProfile) {
      PrepareRequest(client, RequestCookie(), ctx_.channel, Compressor);
    } else {
      PreparePlainClient(client, ctx_.channel);
    }
    read(std::move(client.Get(url).body));
  } catch (const std::exception&) {
    if (quitting_) throw EngineQuit{};
    AddLog(failure);
  }
  // The fronts take the catalogue of this read; every snapshot after it shares it with the engine.
  snapshots_.CatalogueChanged();
  PublishSnapshot();
}

void TCardThread::ReadFriends() {
  PostAction(ActionTexts("[魔卡]获取好友信息失败。", "[魔卡]解析用户列表需要输入验证码。"),
             "card_user_list", {"type=1", "uin=" + Uin}, [this](const pugi::xml_document& answer) {
               FillFriends(answer, Uin, tables_);
               PublishSnapshot();
             });
}

void TCardThread::ReadProps() {
  ReadFile(ctx_.channel.hosts.staticCatalogueHost + "/card/mk/props.xml", true,
           "[魔卡]获取魔法卡片魔符失败。", [this](std::string body) {
             vandri::ReadProps(body, tables_);
             AddLog("[魔卡]读取魔法卡片魔符成功。");
           });
}

void TCardThread::ReadCardCatalogue() {
  ReadFile(ctx_.channel.hosts.staticCatalogueHost + "/card/mk/card_info.xml", true,
           "[魔卡]读取摩卡信息失败。",
           [this](std::string body) { vandri::ReadCardCatalogue(body, tables_); });
}

void TCardThread::ReadGifts() {
  ReadFile(ctx_.channel.hosts.makerApiHost + "/card/gift.xml", false,
           "[魔卡]读取魔卡礼物信息失败。",
           [this](std::string body) { vandri::ReadGifts(body, tables_); });
}

void TCardThread::ReadMainPage() {
  bool read = false;
  RunAction(
      ActionTexts("[魔卡]获取用户信息失败。", "[魔卡]获取主人信息需要输入验证码。", "", ""),
      [this](const std::string& code) {
        return SendGame("card_user_mainpage", {"code=" + code, "uin=" + Uin});
      },
      [&](const pugi::xml_document& answer) {
        OnMainPageAnswer(answer);
        read = true;
      });
  // Refused or unanswered, the tables are not the player's: nothing is bought, refined, sold or
  // exchanged on them until a later read succeeds.
  if (!read) stateStale_ = true;
}

void TCardThread::OnMainPageAnswer(const pugi::xml_document& answer) {
  // A missing element ends the read with the tables as far as they got: publish those too.
  try {
    FillFromMainPage(answer);
  } catch (...) {
    PublishSnapshot();
    throw;
  }
  PublishSnapshot();
  ShowStatus("获取主人信息成功。");
}

void TCardThread::FillFromMainPage(const pugi::xml_document& answer) {
  // The server's time aligns the engine's clock; the computer's clock is left alone.
  ctx_.clock.SetServerTime(ReadServerTime(answer));

  const PlayerFacts facts = FillPlayer(answer, tables_);
  values_.RedVip = facts.redVip;
  values_.RegTime = facts.regTime;
  const std::int64_t now = BeijingToUnix(ctx_.clock.BeijingNow());
  values_.PhaseTime = static_cast<std::int32_t>((now / 1800) * 1800 + values_.RegTime % 1800);
  AddLog("[魔卡]用户信息获取成功。");

  FillBox(answer, "changebox", tables_.changebox, tables_);
  AddLog("[魔卡]获取主人换卡箱信息成功。");
  FillBox(answer, "storebox", tables_.storebox, tables_);
  AddLog("[魔卡]获取主人保险箱信息成功。");

  const StoveFacts stoves = FillStoves(answer, tables_);
  values_.LastOwnStove = stoves.lastOwnStove;
  if (stoves.secondFriend) ReadSecondFriendStove();
  AddLog("[魔卡]获取主人炼卡信息成功。");

  SelectActiveProp(answer, tables_);
}

void TCardThread::ReadSecondFriendStove() {
  PostAction(ActionTexts("[魔卡]获取红钻第二个好友用户偷炉失败。",
                         "[魔卡]获取红钻第二个好友用户偷炉需要输入验证码。"),
             "card_user_mainpage",
             {"stoveinfo=1", "code=1", "opuin=" + tables_.stovebox.At(7).record.OpUin, "uin=" + Uin,
              "stageuin=" + Uin},
             [this](const pugi::xml_document& answer) { FillSecondFriendStove(answer, tables_); });
}

}  // namespace vandri
