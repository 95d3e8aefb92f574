/*
 * Gathers themes, cards and recipes for the catalogue, keeping each name, cut to 40 bytes, in the
 * builder's name buffers. It then hands all of them to the catalogue tables at once. It also reads
 * a recipe's three source ids from text, trying a fast exact form before a general search.
 */
#include "core/data/CatalogueBuilder.h"

#include <charconv>

#include "core/session/Charset.h"
#include "core/session/TextScan.h"

namespace vandri {
namespace {

constexpr std::size_t kCatalogueNameBytes = 40;

std::string_view Cut(std::string_view name) {
  // GbkFit decides how many of the first 40 bytes are kept.
  return name.substr(0, GbkFit(name, kCatalogueNameBytes));
}

// A run of digits as a number; one too large for 32 bits reads 0.
std::int32_t RunValue(std::string_view digits) {
  std::int32_t value = 0;
  // Nine digits reach at most 999999999, below the 32-bit limit of 2147483647.
  if (digits.size() <= 9) {  // cannot overflow
    for (const char digit : digits) value = value * 10 + (digit - '0');
    return value;
  }
  // On overflow from_chars leaves value unchanged, so it stays 0. Ten digits such as "2147483647",
  // or a long run with leading zeros, still read correctly.
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return value;
}

// The usual form, "a,b,c" and nothing else, read in one pass without the general search.
bool PlainSources(std::string_view from, std::int32_t (&values)[3]) {
  const char* at = from.data();
  const char* const end = at + from.size();
  for (std::size_t run = 0; run < 3; ++run) {
    const char* const begin = at;
    std::int32_t value = 0;
    for (; at != end && *at >= '0' && *at <= '9'; ++at) {
      // Only the first nine digits are summed to avoid overflow; a longer run is read again whole
      // by RunValue.
      if (at - begin < 9) value = value * 10 + (*at - '0');
    }
    // An empty run fails the plain form; for example, "1,,3" goes to the general search.
    if (at == begin) return false;
    values[run] = at - begin <= 9 ? value : RunValue(std::string_view(begin, at - begin));
    if (run < 2) {
      if (at == end || *at != ',') return false;
      ++at;
    }
  }
  // Anything after the third run, such as "1,2,3 ", also sends the text to the general search.
  return at == end;
}

}  // namespace

void CatalogueBuilder::Theme(TThemeInfo theme, std::string_view name) {
  theme.Name = themeNames_.Keep(Cut(name));
  themes_.push_back(theme);
}

void CatalogueBuilder::Card(TCardInfo card, std::string_view name) {
  card.Name = cardNames_.Keep(Cut(name));
  cards_.push_back(card);
}

// Callable only on an rvalue, since the lists and name buffers are moved out. cardsByTheme is
// built after the card table is replaced, because it stores positions in the new table.
void CatalogueBuilder::Into(CatalogueTables& tables) && {
  themes_.shrink_to_fit();
  cards_.shrink_to_fit();
  combs_.shrink_to_fit();
  tables.theme.Replace(std::move(themes_), std::move(themeNames_));
  tables.card.Replace(std::move(cards_), std::move(cardNames_));
  tables.Comb.Replace(std::move(combs_), NameBuffer{});
  tables.cardsByTheme.Build(tables.card);
}

void ReadRecipeSources(std::string_view from, TCombInfo& comb) {
  std::int32_t values[3];
  if (!PlainSources(from, values)) {
    const auto found = ScanDigitRuns(from, ',', 3);
    // When no three runs are found either, the recipe keeps its previous From1 to From3.
    if (!found) return;
    for (std::size_t i = 0; i < 3; ++i) values[i] = RunValue((*found)[i]);
  }
  comb.From1 = values[0];
  comb.From2 = values[1];
  comb.From3 = values[2];
}

}  // namespace vandri
