#pragma once

#include "app/CardTableModel.h"
#include "core/data/Records.h"

namespace vandri::app {

// `ShopCard1` or `ShopCard2`: the market's offers of one half of its five-minute rotation.
class MarketModel : public CardTableModel<TMarketCard> {
 public:
  explicit MarketModel(QObject* parent = nullptr);

 protected:
  std::int32_t ThemeOf(const TMarketCard& card) const override { return card.ThemeId; }
};

}  // namespace vandri::app
