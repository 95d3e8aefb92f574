#pragma once

#include <cstdint>
#include <vector>

namespace pugi {
class xml_document;
}

namespace vandri {

struct BoxSlotRef;
struct FamilyContext;
class BuySell;
class SetProgress;

// Own stove: a recipe card goes into a free own stove, a finished card comes off it.
class OwnStove {
 public:
  OwnStove(FamilyContext& context, BuySell& buySell, SetProgress& progress)
      : ctx_(context), buySell_(buySell), progress_(progress) {}

  void Refine(std::int32_t cardId);
  void TakeDown(std::int32_t slot);
  // Every own stove whose card is done, in slot order.
  void TakeDownDone();

 private:
  void OnRefineAnswer(const pugi::xml_document& answer, const std::vector<BoxSlotRef>& sources);
  void OnTakeDownAnswer(const pugi::xml_document& answer, std::int32_t slot);

  FamilyContext& ctx_;
  BuySell& buySell_;
  SetProgress& progress_;
};

}  // namespace vandri
