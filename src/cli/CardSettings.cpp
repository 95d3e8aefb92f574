/*
 * Reads the card and gift catalogues over HTTP, hands them to the engines through a cache, and
 * checks an account's card settings files before it plays. CataloguesToCheckWith wraps
 * ReadCatalogues so that a failed read becomes a null catalogue instead of an error.
 * ShareCatalogues stores whatever came back, and CardSettingsPlayable checks card.xml against it,
 * writing the reason and a mending command to the given stream when the account cannot play.
 */
#include "cli/CardSettings.h"

#include "core/data/GameReaders.h"
#include "core/engine/CardSetCheck.h"
#include "core/engine/CatalogueCache.h"
#include "core/session/GameFacts.h"
#include "core/session/GameRequest.h"
#include "core/session/HostFailure.h"
#include "core/settings/SettingsFiles.h"

namespace vandri::cli {

std::shared_ptr<const GameTables> ReadCatalogues(const ChannelOptions& channel, bool gifts) {
  auto tables = std::make_shared<GameTables>();
  Compressor compressor;
  HttpClient catalogue;
  PrepareFileRequest(catalogue, "", channel, compressor);
  // Read from the body as it was sent, decoded piece by piece: the catalogue's whole text is
  // never held beside its tables.
  catalogue.SetCompressor(nullptr);
  const HttpResponse sent =
      GetFromHost(catalogue, "staticCatalogueHost", game::CardCatalogueUrl(channel.hosts));
  ReadCardCatalogue(sent.body, sent.encoding, compressor, *tables);
  // With gifts false the gift host is never asked, and the tables hold the card catalogue only.
  if (!gifts) return tables;
  // A second client, left unprepared by PrepareFileRequest, because the gift list is read as a
  // whole body.
  HttpClient plain;
  ReadGifts(GetFromHost(plain, "makerApiHost", game::GiftsUrl(channel.hosts)).body, *tables);
  return tables;
}

std::shared_ptr<const GameTables> CataloguesToCheckWith(const ChannelOptions& channel,
                                                        std::ostream& messages) {
  try {
    // Gifts are read too, as the default argument asks, so that the check can also judge the
    // chosen gifts.
    return ReadCatalogues(channel);
  } catch (const std::exception& e) {
    messages << "vandri-cli: 读不到卡片目录，所选的套卡只能按是否选择检查：" << e.what() << "\n";
    return nullptr;
  }
}

void ShareCatalogues(CatalogueCache& cache, const ChannelOptions& channel,
                     const std::shared_ptr<const GameTables>& catalogues) {
  // A null catalogue leaves the cache untouched.
  if (!catalogues) return;
  // One GameTables holds both catalogues, so the same pointer is kept under each of the two URLs
  // it was read from.
  cache.Keep(game::CardCatalogueUrl(channel.hosts), catalogues);
  cache.Keep(game::GiftsUrl(channel.hosts), catalogues);
}

std::string DamagedAdvice(const DamagedSettingsFile& damaged, const std::string& qq) {
  return std::string(damaged.what()) + "用\n  vandri-cli settings " + qq +
         " --reset\n按默认设置重新开始（损坏的文件改名保留在它旁边）。";
}

bool CardSettingsPlayable(const SettingsFiles& files, const std::string& qq,
                          const GameTables* catalogue, std::ostream& messages,
                          const std::string& prefix) {
  // The error_code form keeps exists from throwing; a failed check counts as a missing file.
  std::error_code ec;
  // Both files must exist; the first missing one, by short-circuit, already decides.
  if (!std::filesystem::exists(files.CardSetPath(qq), ec) ||
      !std::filesystem::exists(files.CardNumPath(qq), ec)) {
    messages << "vandri-cli: account " << qq
             << " has no card.xml or num.xml yet. Create them with\n"
             << "  vandri-cli settings " << qq
             << " --save --set CheckTwoCard=False --set card_theme_0=ID --set card_gift_0=ID\n"
             << "(vandri-cli themes --gifts lists the sets and their gifts).\n";
    return false;
  }
  TCardSet cardSet;
  TCardNum cardNum;
  try {
    files.LoadCardSet(qq, cardSet);
    files.LoadCardNum(qq, cardNum);
  } catch (const DamagedSettingsFile& e) {
    messages << "vandri-cli: " << prefix << DamagedAdvice(e, qq) << "\n";
    return false;
  } catch (const SettingsError& e) {
    messages << "vandri-cli: " << prefix << e.what() << "\n";
    return false;
  }
  // catalogue may be null; CheckCardSet then judges only what needs no catalogue, and a problem
  // names the key to choose again.
  if (const auto problem = CheckCardSet(cardSet, catalogue)) {
    messages << "vandri-cli: " << prefix << files.CardSetPath(qq).string() << ": " << problem->key
             << ": " << problem->message << "\nChoose again with\n  vandri-cli settings " << qq
             << " --save --set " << problem->key << "=ID\n"
             << "(vandri-cli themes --gifts lists the sets and their gifts).\n";
    return false;
  }
  return true;
}

}  // namespace vandri::cli
