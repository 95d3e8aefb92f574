#pragma once

#include <cstdint>

namespace pugi {
class xml_document;
}

namespace vandri {

struct FamilyContext;
class GameData;
class SetProgress;

// Collection submission and storage moves: a complete set is handed in (and, after the first
// set, the two sets change places); ticked cards move between the exchange box and the safe box.
class Collection {
 public:
  Collection(FamilyContext& context, GameData& gameData, SetProgress& progress)
      : ctx_(context), gameData_(gameData), progress_(progress) {}

  void SubmitCheck();
  void Submit(std::int32_t theme);
  // The ticked cards of one box into the other.
  void TakeFromSafe();
  void PutIntoSafe();

 private:
  void OnSubmitAnswer(const pugi::xml_document& answer, std::int32_t theme, std::int32_t gift);
  void MoveTicked(bool fromSafe);
  void Move(bool fromSafe, std::int32_t exchangeSlot, std::int32_t safeSlot);
  void OnMoveAnswer(bool fromSafe, std::int32_t exchangeSlot, std::int32_t safeSlot);

  FamilyContext& ctx_;
  GameData& gameData_;
  SetProgress& progress_;
};

}  // namespace vandri
