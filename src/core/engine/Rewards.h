#pragma once

namespace pugi {
class xml_document;
}

namespace vandri {

struct FamilyContext;
class BuySell;
class GameData;

// Daily rewards and random cards: the money draw and the red-diamond gift once a day, chances
// that grow every half hour, and the three drawing policies.
class Rewards {
 public:
  Rewards(FamilyContext& context, BuySell& buySell, GameData& gameData)
      : ctx_(context), buySell_(buySell), gameData_(gameData) {}

  // The day check: the date of the last reward against today's Beijing date.
  void CheckNewDay();
  void MoneyDraw();
  void VipDailyGift();
  void RandomCardCheck();
  void DrawRandomCard();

 private:
  void OnMoneyDrawAnswer(const pugi::xml_document& answer);
  void OnRandomCardAnswer(const pugi::xml_document& answer);

  FamilyContext& ctx_;
  BuySell& buySell_;
  GameData& gameData_;
};

}  // namespace vandri
