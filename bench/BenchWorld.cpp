/*
 * Grows the seed-7 practice catalogue to `cards` cards by appending cards in new themes, then
 * returns it as card info XML in the given answer shape; a size at or below the seed catalogue's
 * own adds no cards.
 */
#include "BenchWorld.h"

#include "sim/Catalogue.h"

namespace vandri::bench {

std::string GrownCatalogueXml(int cards, Growth growth, sim::AnswerShape shape) {
  const bool gameLike = growth == Growth::kGameLike;
  const int perTheme = gameLike ? 14 : 1000;
  sim::Catalogue catalogue = sim::GenerateCatalogue(7);
  int theme = 0;
  int inTheme = 0;
  int firstOfTheme = 0;
  int nextId = 900000;
  while (static_cast<int>(catalogue.cards.size()) < cards) {
    if (theme == 0 || inTheme == perTheme) {
      theme = 9000 + static_cast<int>(catalogue.themes.size());
      catalogue.themes.push_back(
          sim::Theme{theme, "历史名胜" + std::to_string(theme), 3, 1262275200, 1, 1});
      inTheme = 0;
      firstOfTheme = nextId;
    }
    const int id = nextId++;
    const std::string name =
        id % 10 == 0 ? "传说中的风云在很久很久以前被封印于遥远东方的神秘宝库之中" : "春风之秋月";
    catalogue.cards.push_back(sim::Card{id, name, theme, gameLike ? 10 : 20});
    // In game-like growth the cards at positions 0, 3, 6, 9 and 12 of each 14-card theme get a
    // recipe made from the theme's first three cards, so each full theme holds five recipes.
    if (gameLike && inTheme % 3 == 0) {
      catalogue.recipes.push_back(
          sim::Recipe{theme, id, {firstOfTheme, firstOfTheme + 1, firstOfTheme + 2}, 1800});
    }
    ++inTheme;
  }
  return sim::CardInfoXml(catalogue, shape, 7);
}

}  // namespace vandri::bench
