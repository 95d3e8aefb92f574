/*
 * Gives the market table three captioned columns, widths 50, 90 and 90.
 */
#include "app/MarketModel.h"

namespace vandri::app {

MarketModel::MarketModel(QObject* parent)
    : CardTableModel<TMarketCard>({{"商店", 50}, {"卡片", 90}, {"卡片类型", 90}}, true, parent) {}

}  // namespace vandri::app
