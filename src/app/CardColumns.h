#pragma once

#include <vector>

#include "app/CardTableModel.h"

namespace vandri::app {

// The columns of the card page's lists, caption by caption.
std::vector<CardColumn> BoxColumns(const char* caption);  // `changebox`, `storebox`
std::vector<CardColumn> StoveColumns();                   // `stovebox`
std::vector<CardColumn> MarketColumns();                  // `ShopCard1`, `ShopCard2`
std::vector<CardColumn> ProgressColumns();                // `Card_1`, `Card_2`

}  // namespace vandri::app
