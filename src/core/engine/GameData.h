#pragma once

#include <functional>
#include <string>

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
  // A catalogue file: no envelope, one failure line for any failure. `read` gets the body, which
  // is gone when it returns.
  void ReadFile(const std::string& url, bool gameProfile, const std::string& failure,
                const std::function<void(std::string body)>& read);

  FamilyContext& ctx_;
  SetProgress& progress_;
};

}  // namespace vandri
