#pragma once

#include <string_view>
#include <vector>

#include "core/data/GameTables.h"
#include "core/data/NameBuffer.h"
#include "core/data/Records.h"

namespace vandri {

// Collects what either reader of `card_info.xml` finds, in catalogue order, and hands it to the
// tables in one go, so that both readers fill them by the same rules.
class CatalogueBuilder {
 public:
  // Names as the catalogue has them: cut here to the 40 GBK bytes a name may take.
  void Theme(TThemeInfo theme, std::string_view name);
  void Card(TCardInfo card, std::string_view name);
  void Comb(const TCombInfo& comb) { combs_.push_back(comb); }
  // Replaces the catalogue tables and the per-theme lists.
  void Into(CatalogueTables& tables) &&;

 private:
  std::vector<TThemeInfo> themes_;
  NameBuffer themeNames_;
  std::vector<TCardInfo> cards_;
  NameBuffer cardNames_;
  std::vector<TCombInfo> combs_;
};

// A recipe's `from`: three decimal numbers joined by commas, found anywhere in the text; all
// three 0 when the text has no such part.
void ReadRecipeSources(std::string_view from, TCombInfo& comb);

}  // namespace vandri
