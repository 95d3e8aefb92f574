#pragma once

#include <vector>

#include "app/views/CardTableModel.h"

namespace vandri::app {

// The columns of the card page's lists, caption by caption.
std::vector<CardColumn> BoxColumns(const char* caption);  // `changebox`, `storebox`
// `stovebox`, with the time left beside the finish time.
std::vector<CardColumn> StoveColumns();
constexpr int kStoveTimeLeftColumn = 4;
std::vector<CardColumn> MarketColumns();    // `ShopCard1`, `ShopCard2`
std::vector<CardColumn> ProgressColumns();  // `Card_1`, `Card_2`

}  // namespace vandri::app
