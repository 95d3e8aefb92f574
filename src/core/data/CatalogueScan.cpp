/*
 * Reads the card catalogue with the one-pass flat scanner, whose three element kinds and their
 * kept attributes are fixed at compile time. Each element under the root becomes a theme, card or
 * recipe record and goes to a CatalogueBuilder. The builder overloads read either a whole text or
 * pieces handed over by a callback. The table overload fills its builder first and moves it into
 * the tables only when the scan answers true, so a false answer leaves the tables as they were.
 */
#include "core/data/CatalogueScan.h"

#include <cstdint>
#include <string>

#include "core/data/CatalogueBuilder.h"
#include "core/data/FlatScan.h"

namespace vandri {
namespace {

// The catalogue's elements and the attributes they carry, in the order the game writes them.
enum ThemeAttr : std::size_t { kThemeIdAttr, kThemeName, kThemeDiff, kThemeTime, kPages, kType };
// Each enum's values are positions in the matching MakeKind list below, which is how Value and Int
// find an attribute; the two must keep the same order.
enum CardAttr : std::size_t { kCardId, kCardName, kCardTheme, kCardPrice };
enum CombAttr : std::size_t { kCombTheme, kCombId, kCombFrom, kCombTime };
enum Kind : int { kTheme, kCard, kComb };
constexpr flatscan::ElementKind kKinds[] = {
    flatscan::MakeKind("theme", {"id", "name", "diff", "time", "pages", "type"}),
    flatscan::MakeKind("card", {"id", "name", "theme_id", "price"}),
    flatscan::MakeKind("comb", {"theme_id", "id", "from", "time"}),
};
using Scanner = flatscan::Scanner<kKinds>;

// Elements of no listed kind arrive as kOther and fall to the default case, so they are dropped; a
// missing attribute reads as empty and so as 0.
void Keep(int kind, const Scanner& s, CatalogueBuilder& builder) {
  switch (kind) {
    case kTheme: {
      TThemeInfo theme;
      theme.Id = s.Int(kThemeIdAttr);
      // Only the low byte survives: 300 gives 44 and -1 gives 255.
      theme.Diff = static_cast<std::uint8_t>(s.Int(kThemeDiff) & 0xFF);
      theme.Time = s.Int(kThemeTime);
      // Pages is true for exactly 1 and false for any other value, including a missing one.
      theme.Pages = s.Int(kPages) == 1;
      theme.Type = static_cast<std::uint8_t>(s.Int(kType) & 0xFF);
      builder.Theme(theme, s.Value(kThemeName));
      break;
    }
    case kCard:
      builder.Card(TCardInfo{s.Int(kCardId), {}, s.Int(kCardTheme), s.Int(kCardPrice)},
                   s.Value(kCardName));
      break;
    case kComb: {
      TCombInfo comb;
      comb.ThemeId = s.Int(kCombTheme);
      comb.Id = s.Int(kCombId);
      ReadRecipeSources(s.Value(kCombFrom), comb);
      comb.Time = s.Int(kCombTime);
      builder.Comb(comb);
      break;
    }
    default:
      break;
  }
}

}  // namespace

bool ScanCardCatalogue(const std::string& text, CatalogueBuilder& builder) {
  return Scanner(text).Run([&](int kind, const Scanner& s) { Keep(kind, s, builder); });
}

bool ScanCardCatalogue(const std::function<bool(std::string& window, std::size_t most)>& more,
                       CatalogueBuilder& builder) {
  return Scanner(more).Run([&](int kind, const Scanner& s) { Keep(kind, s, builder); });
}

// Into runs only after a true answer; a partial builder is simply destroyed.
bool ScanCardCatalogue(const std::string& text, CatalogueTables& tables) {
  CatalogueBuilder builder;
  if (!ScanCardCatalogue(text, builder)) return false;
  std::move(builder).Into(tables);
  return true;
}

}  // namespace vandri
