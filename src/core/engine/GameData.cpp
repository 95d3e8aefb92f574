/*
 * Fills the engine's tables from the game: the friend list, three catalogue files and the player's
 * main page, in that order in ReadAll, then rebuilds the progress lists and publishes. Catalogue
 * files go through ReadFile, which, when a CatalogueCache is lent, takes a copy another engine
 * already read or reads the file once and keeps a copy for the others. The main page sets the
 * player, boxes, stoves and engine values; when it is not read, the tables are left in doubt.
 */
#include "core/engine/GameData.h"

#include <pugixml.hpp>

#include "core/data/GameReaders.h"
#include "core/data/MainPageReaders.h"
#include "core/data/XmlValues.h"
#include "core/engine/CatalogueCache.h"
#include "core/engine/Decisions.h"
#include "core/engine/FamilyContext.h"
#include "core/engine/ProgressLists.h"
#include "core/session/GameFacts.h"
#include "core/session/GameRequest.h"

namespace vandri {

void GameData::ReadAll() {
  ReadFriends();
  ReadProps();
  ReadCardCatalogue();
  ReadGifts();
  ReadMainPage();
  progress_.Rebuild();
  ctx_.Publish();
}

void GameData::CopyFile(CatalogueFile file, const GameTables& from, GameTables& into) {
  // Copies only the tables of one file, in either direction: from a cached copy into the engine's
  // tables, or from the engine's tables into a new copy for the cache.
  switch (file) {
    case CatalogueFile::kProps:
      into.props = from.props;
      into.UserProps = from.UserProps;
      break;
    case CatalogueFile::kCards:
      into.card = from.card;
      into.theme = from.theme;
      into.Comb = from.Comb;
      into.cardsByTheme = from.cardsByTheme;
      break;
    case CatalogueFile::kGifts:
      into.gift = from.gift;
      into.theme_gift = from.theme_gift;
      break;
  }
}

void GameData::ReadFile(CatalogueFile file, const std::string& url, const std::string& failure,
                        const std::string& success, const std::function<void()>& read) {
  CatalogueCache* const cache = ctx_.catalogues;
  const CatalogueCache::Claim claim =
      cache != nullptr ? cache->Take(url, [this] { return ctx_.runner.Quitting(); })
                       : CatalogueCache::Claim{};
  // A claim that carries tables means the file was already read: its tables are copied and the
  // shared copy is held in sharedFiles_.
  if (claim.tables) {
    CopyFile(file, *claim.tables, ctx_.tables);
    sharedFiles_.push_back(claim.tables);
    // Cards and gifts pass an empty success text, so they log no line here or below.
    if (!success.empty()) ctx_.report.Log(success);
  } else {
    // This engine reads for every engine: however the read ends, the others may go on.
    struct Turn {
      CatalogueCache* cache;
      const std::string& url;
      ~Turn() {
        if (cache != nullptr) cache->Drop(url);
      }
    } turn{cache, url};
    try {
      read();
      if (!success.empty()) ctx_.report.Log(success);
      if (cache != nullptr) {
        auto shared = std::make_shared<GameTables>();
        CopyFile(file, ctx_.tables, *shared);
        sharedFiles_.push_back(shared);
        cache->Keep(url, shared);
        // Once the copy is kept the guard is disarmed, so Drop is called only for a read that
        // failed or threw.
        turn.cache = nullptr;
      }
    } catch (const std::exception& e) {
      // A quit leaves as a quit; any other failure logs the failure text, and the tables keep
      // whatever the read filled before it failed.
      ctx_.runner.ThrowIfQuitting();
      ctx_.report.Failure(failure, e);
    }
  }
  // The fronts take the catalogue of this read; every snapshot after it shares it with the engine.
  ctx_.report.CatalogueChanged();
  ctx_.Publish();
}

void GameData::ReadFriends() {
  ctx_.runner.Post(ActionTexts("[魔卡]获取好友信息失败。", "[魔卡]解析用户列表需要输入验证码。"),
                   "card_user_list", {"type=1", "uin=" + ctx_.uin},
                   [this](const pugi::xml_document& answer) {
                     FillFriends(answer, ctx_.uin, ctx_.tables);
                     ctx_.Publish();
                   });
}

void GameData::ReadProps() {
  const std::string url = game::PropsUrl(ctx_.runner.Hosts());
  ReadFile(CatalogueFile::kProps, url, "[魔卡]获取魔法卡片魔符失败。",
           "[魔卡]读取魔法卡片魔符成功。", [&] {
             vandri::ReadProps(ctx_.runner.Get(url, ActionRunner::Fetch::kGameFile), ctx_.tables);
           });
}

void GameData::ReadCardCatalogue() {
  // The largest file of the game: decoded piece by piece as it is read, never held whole.
  const std::string url = game::CardCatalogueUrl(ctx_.runner.Hosts());
  ReadFile(CatalogueFile::kCards, url, "[魔卡]读取摩卡信息失败。", "", [&] {
    // Fetched together with its encoding, which the reader needs along with the runner's decoder.
    const HttpResponse sent = ctx_.runner.GetGameFileAsSent(url);
    vandri::ReadCardCatalogue(sent.body, sent.encoding, ctx_.runner.Decoder(), ctx_.tables);
  });
}

void GameData::ReadGifts() {
  const std::string url = game::GiftsUrl(ctx_.runner.Hosts());
  ReadFile(CatalogueFile::kGifts, url, "[魔卡]读取魔卡礼物信息失败。", "", [&] {
    vandri::ReadGifts(ctx_.runner.Get(url, ActionRunner::Fetch::kMakerFile), ctx_.tables);
  });
}

void GameData::ReadMainPage() {
  // Set only at the end of the answer handler: an answer that FillFromMainPage throws out of also
  // leaves the tables in doubt.
  bool read = false;
  ctx_.runner.RunGame(
      ActionTexts("[魔卡]获取用户信息失败。", "[魔卡]获取主人信息需要输入验证码。", "", ""),
      [this](const std::string& code) {
        return ctx_.runner.SendGame("card_user_mainpage", {"code=" + code, "uin=" + ctx_.uin});
      },
      [&](const pugi::xml_document& answer) {
        OnMainPageAnswer(answer);
        read = true;
      });
  // Refused or unanswered, the tables are not the player's: nothing is bought, refined, sold or
  // exchanged on them until a later read succeeds.
  if (!read) ctx_.tablesInDoubt = true;
}

void GameData::OnMainPageAnswer(const pugi::xml_document& answer) {
  // A missing element ends the read with the tables as far as they got: publish those too.
  try {
    FillFromMainPage(answer);
  } catch (...) {
    ctx_.Publish();
    throw;
  }
  ctx_.Publish();
  ctx_.report.Status("获取主人信息成功。");
}

void GameData::FillFromMainPage(const pugi::xml_document& answer) {
  // The server's time aligns the engine's clock; the computer's clock is left alone.
  ctx_.clock.SetServerTime(ReadServerTime(answer));

  const PlayerFacts facts = FillPlayer(answer, ctx_.tables);
  ctx_.values.RedVip = facts.redVip;
  ctx_.values.RegTime = facts.regTime;
  const std::int64_t now = BeijingToUnix(ctx_.clock.BeijingNow());
  ctx_.values.PhaseTime = PhaseAfterRead(ctx_.values.RegTime, now);
  ctx_.report.Log("[魔卡]用户信息获取成功。", events::PlayerRead{},
                  {MoneyAfter(ctx_.tables.player).money, ctx_.tables.player.UserMana});

  FillBox(answer, "changebox", ctx_.tables.changebox, ctx_.tables);
  ctx_.report.Log("[魔卡]获取主人换卡箱信息成功。");
  FillBox(answer, "storebox", ctx_.tables.storebox, ctx_.tables);
  ctx_.report.Log("[魔卡]获取主人保险箱信息成功。");

  const StoveFacts stoves = FillStoves(answer, ctx_.tables);
  ctx_.values.LastOwnStove = stoves.lastOwnStove;
  // The second friend stove takes its own request, sent from inside this answer; it reads the
  // friend's uin from the stove table as FillStoves left it.
  if (stoves.secondFriend) ReadSecondFriendStove();
  ctx_.report.Log("[魔卡]获取主人炼卡信息成功。");

  SelectActiveProp(answer, ctx_.tables);
}

void GameData::ReadSecondFriendStove() {
  const std::string& uin = ctx_.uin;
  ctx_.runner.Post(
      ActionTexts("[魔卡]获取红钻第二个好友用户偷炉失败。",
                  "[魔卡]获取红钻第二个好友用户偷炉需要输入验证码。"),
      "card_user_mainpage",
      {"stoveinfo=1", "code=1",
       "opuin=" + ctx_.tables.stovebox.At(game::kSecondFriendSlot).record.OpUin, "uin=" + uin,
       "stageuin=" + uin},
      [this](const pugi::xml_document& answer) { FillSecondFriendStove(answer, ctx_.tables); });
}

}  // namespace vandri
