#pragma once

#include <string>

#include "sim/AnswerShape.h"

namespace vandri::bench {

// How the practice world's own catalogue (seed 7, as the engine tests play it) is grown.
enum class Growth {
  // History themes of 1 000 cards that cost 20 and have no recipe: the accounts, the market,
  // the guests and the random cards stay the practice world's at every size, and only the
  // catalogue the engine reads and holds grows.
  kCatalogueOnly,
  // Themes of 14 basic cards, each third with a recipe, as the game's own catalogue is laid out.
  kGameLike,
};

// That catalogue with `cards` cards in the served "card_info.xml" form, in the practice server's
// answer shape `shape`; every tenth added name is longer than the 40 GBK bytes a name may take.
std::string GrownCatalogueXml(int cards, Growth growth,
                              sim::AnswerShape shape = sim::AnswerShape::kPlain);

}  // namespace vandri::bench
