#pragma once

#include <algorithm>
#include <cstddef>
#include <string>

#include "core/data/CatalogueBuilder.h"
#include "core/data/CatalogueScan.h"

namespace vandri::fuzz {

// The one-pass scan of `text` handed over `piece` bytes at a time, into `tables` when it takes
// the text; its answer.
inline bool ScanInPieces(const std::string& text, std::size_t piece, CatalogueTables& tables) {
  std::size_t given = 0;
  CatalogueBuilder builder;
  const bool took = ScanCardCatalogue(
      [&](std::string& window, std::size_t most) {
        // A part longer than the window gets as much again, as from a decoder, so that a long
        // one is not read again for every piece.
        const std::size_t n = std::min({std::max(piece, window.size()), most, text.size() - given});
        window.append(text, given, n);
        given += n;
        return n != 0;
      },
      builder);
  if (took) std::move(builder).Into(tables);
  return took;
}

}  // namespace vandri::fuzz
