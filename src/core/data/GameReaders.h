#pragma once

#include <cstdint>
#include <optional>
#include <pugixml.hpp>
#include <string>

#include "core/data/GameTables.h"

namespace vandri {

// The readers that fill the tables from game answers and catalogues. They throw AnswerError
// when a required element is missing; what they wrote before stays.

// The card catalogue: `theme`, `card` and `comb` children (names matched exactly).
void FillCardCatalogue(const pugi::xml_document& doc, GameTables& tables);
// The same from the served text: read in one pass when it has the usual shape, else through the
// document reader, whose failure (an answer that is no XML) it throws.
void ReadCardCatalogue(const std::string& text, GameTables& tables);
// Props: every child of the root; also the drop-down UserProps.
void FillProps(const pugi::xml_document& doc, GameTables& tables);
// The maker's gift list: `gift` and `theme` children (names matched exactly).
void FillGifts(const pugi::xml_document& doc, GameTables& tables);
// Props and gifts from the served text, in one pass when it has the usual shape, else as
// ReadCardCatalogue falls back.
void ReadProps(const std::string& text, GameTables& tables);
void ReadGifts(const std::string& text, GameTables& tables);
// The friends list, the player's own number left out; also the drop-down Friend.
void FillFriends(const pugi::xml_document& doc, const std::string& uin, GameTables& tables);

}  // namespace vandri
