#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vandri {

struct BoxSlotRef;
struct AnswerVerdict;
struct FamilyContext;
class SetProgress;

// The market: read when a basic card of a chosen set is missing and a spare basic card could be
// offered for it; its answer sets the cycle's pause. The exchange gives spare basic cards for
// the missing ones on offer now.
class Market {
 public:
  Market(FamilyContext& context, SetProgress& progress) : ctx_(context), progress_(progress) {}

  // The cycle's market step, which sets the cycle's pause.
  void MarketCheck();
  // Answers whether the offers were read.
  bool ReadMarket();
  void ExchangeCheck();
  void Exchange(std::int32_t target, const std::vector<BoxSlotRef>& sources);

 private:
  bool ReadOffers();
  // Applies the market's JSON object: applied, or refused with the game's code (-1103 for an
  // answer the engine cannot use).
  AnswerVerdict OnMarketAnswer(std::string_view objectText, const std::string& failure);
  void OnExchangeAnswer(std::int32_t target, const std::vector<BoxSlotRef>& sources);

  FamilyContext& ctx_;
  SetProgress& progress_;
};

}  // namespace vandri
