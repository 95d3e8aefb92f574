#pragma once

#include <cstdint>

namespace pugi {
class xml_document;
}

namespace vandri {

struct FamilyContext;
class Collection;
class SetProgress;

// Buying and selling: the room step before a purchase or a draw, the sell check that frees an
// exchange-box slot when both boxes are full, and the two requests.
class BuySell {
 public:
  BuySell(FamilyContext& context, Collection& collection, SetProgress& progress)
      : ctx_(context), collection_(collection), progress_(progress) {}

  // Makes an exchange-box slot free, by storing or selling; answers whether a purchase (or,
  // with `forDraw`, a draw) may go on.
  bool MakeRoom(bool forDraw);
  void SellCheck(bool force);
  void Sell(std::int32_t slot);
  void Buy(std::int32_t cardId);

 private:
  void OnSellAnswer(const pugi::xml_document& answer, std::int32_t slot);
  void OnBuyAnswer(const pugi::xml_document& answer, std::int32_t cardId);

  FamilyContext& ctx_;
  Collection& collection_;
  SetProgress& progress_;
};

}  // namespace vandri
