#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "core/data/GameTables.h"

namespace vandri {

class CatalogueBuilder;

// Reads `card_info.xml` in one pass straight from its text, without a document, when the text
// has the shape the game serves: an optional declaration, one root, and under it only empty
// elements whose attribute values hold no more than the five named entities. Fills the tables
// as FillCardCatalogue does and answers true; answers false, with the tables untouched, for
// anything else (CDATA, comments, nesting, text, other entities, a malformed tag), which the
// document reader then judges.
bool ScanCardCatalogue(const std::string& text, CatalogueTables& tables);
// The same into `builder`, which holds what it found also when the scan answers false; the text
// is no longer needed once it answers.
bool ScanCardCatalogue(const std::string& text, CatalogueBuilder& builder);
// The same from a text that `more` hands over piece by piece, never held whole (see
// flatscan::MoreText): the answer is the one the whole text gets.
bool ScanCardCatalogue(const std::function<bool(std::string& window, std::size_t most)>& more,
                       CatalogueBuilder& builder);

}  // namespace vandri
