#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/data/GameTables.h"
#include "core/engine/ActionRunner.h"

namespace pugi {
class xml_document;
}

namespace vandri {

struct FamilyContext;
class SetProgress;

// The game data family: friends, props, the card catalogue, the gifts and the main page, read
// when the engine starts (in that order) and the main page again whenever it is asked for.
class GameData {
 public:
  GameData(FamilyContext& context, SetProgress& progress) : ctx_(context), progress_(progress) {}

  // The construction reads, on the engine thread before its first wait.
  void ReadAll();
  void ReadFriends();
  void ReadProps();
  void ReadCardCatalogue();
  void ReadGifts();
  void ReadMainPage();

 private:
  void OnMainPageAnswer(const pugi::xml_document& answer);
  void FillFromMainPage(const pugi::xml_document& answer);
  void ReadSecondFriendStove();
  // The tables that one catalogue file fills.
  enum class CatalogueFile { kProps, kCards, kGifts };
  static void CopyFile(CatalogueFile file, const GameTables& from, GameTables& into);
  // A catalogue file: no envelope, one failure line for any failure, `success` (when not empty)
  // once the tables hold it. `read` fetches `url` and fills the tables from it; the body is gone
  // when it returns. With a cache, another engine's good read of the file stands for this
  // engine's.
  void ReadFile(CatalogueFile file, const std::string& url, const std::string& failure,
                const std::string& success, const std::function<void()>& read);

  FamilyContext& ctx_;
  SetProgress& progress_;
  // The shared catalogue files this engine uses: the cache keeps a file while an engine does.
  std::vector<std::shared_ptr<const GameTables>> sharedFiles_;
};

}  // namespace vandri
