#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "AnswerShape.h"
#include "SimWorld.h"

namespace sim {

struct CatalogueError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A catalogue that depends only on the seed: themes of every kind, basic cards, refined cards,
// price-40 cards for friends' stoves and a top card per theme, props and the maker's gift list.
Catalogue GenerateCatalogue(std::uint64_t seed);

// Themes, cards and recipes from a file in the served "card_info.xml" form, with the usual props
// and gifts. Throws CatalogueError when the text is not such a file.
Catalogue LoadCatalogue(const std::string& cardInfoXml);

// The three files as the game and the maker serve them (UTF-8), in the plain shape or in
// `shape` with the attribute order of `seed`.
std::string CardInfoXml(const Catalogue& catalogue);
std::string PropsXml(const Catalogue& catalogue);
std::string GiftsXml(const Catalogue& catalogue);
std::string CardInfoXml(const Catalogue& catalogue, AnswerShape shape, std::uint64_t seed);
std::string PropsXml(const Catalogue& catalogue, AnswerShape shape, std::uint64_t seed);
std::string GiftsXml(const Catalogue& catalogue, AnswerShape shape, std::uint64_t seed);

}  // namespace sim
