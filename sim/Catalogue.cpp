/*
 * Builds the practice server's card catalogue, either from a seed or from a served card_info file,
 * and writes it back out as the card, prop and gift XML files. GenerateCatalogue takes every
 * random choice from one mt19937_64, so a seed fixes the whole result: AddTheme lays out each
 * theme's cards and recipes, and AddPropsAndGifts, which both building paths end with, adds the
 * fixed props and gifts and pairs themes with gifts. The finders scan their lists in order. The
 * writers hand their elements to ShapedXml, which writes them in the given shape and seed.
 */
#include "Catalogue.h"

#include <pugixml.hpp>
#include <random>
#include <sstream>

#include "ShapedXml.h"

namespace sim {
namespace {

const char* const kThemeNames[] = {"星座物语", "江南水乡", "海底世界", "十二生肖", "古典名著",
                                   "四大发明", "西游记",   "梁祝",     "冰雪奇缘", "宝石之光"};
const char* const kSyllables[] = {"春", "夏", "秋", "冬", "风", "花", "雪", "月", "山", "水",
                                  "星", "云", "龙", "凤", "桥", "灯", "琴", "剑", "梦", "光"};

// Two characters from the syllable table: a short card name.
std::string ShortName(std::mt19937_64& rng) {
  // Two independent draws, so a name may repeat one syllable; n is the table's entry count.
  constexpr std::size_t n = sizeof kSyllables / sizeof kSyllables[0];
  return std::string(kSyllables[rng() % n]) + kSyllables[rng() % n];
}

// Ids: theme t has cards t*100+1... so ids never collide across themes.
void AddTheme(Catalogue& c, std::mt19937_64& rng, int themeId, const std::string& name, int type,
              bool longName, bool doubled) {
  // A theme that is not type 5 gets 14 cards: indexes 1 to 8 are basics at price 10, 9 to 11
  // refined cards at 20, 12 and 13 cards at 40, and 14 the top card at 150. For example, theme 11
  // holds cards 1101 to 1114. longName stretches card 12's name, and doubled makes card 13's
  // recipe name one source twice.
  Theme theme;
  theme.id = themeId;
  theme.name = name;
  // diff falls in 1 to 5.
  theme.diff = 1 + static_cast<int>(rng() % 5);
  // Each theme id adds one day of 86400 seconds to a fixed base, so theme 12's time is 86400 more
  // than theme 11's.
  theme.time = 1262275200 + static_cast<std::int64_t>(themeId) * 86400;
  // Even theme ids get pages 1, odd ones 0.
  theme.pages = (themeId % 2 == 0) ? 1 : 0;
  theme.type = type;
  c.themes.push_back(theme);

  // Returns the id it gave, so the recipes below can name cards by id.
  auto addCard = [&](int index, int price, const std::string& cardName) {
    c.cards.push_back(Card{themeId * 100 + index, cardName, themeId, price});
    return themeId * 100 + index;
  };
  if (type == 5) {  // reward cards: handed out for completed sets, not collected
    // Three cards at price 50, named after the theme, and no recipes; the early return skips
    // everything below.
    for (int i = 1; i <= 3; ++i) addCard(i, 50, name + "·" + ShortName(rng));
    return;
  }
  // The basic ids are kept for the recipes; several basics feed more than one recipe, for example
  // basic[0] goes into both r1 and r3.
  std::array<int, 8> basic{};
  for (int i = 0; i < 8; ++i) basic[i] = addCard(i + 1, 10, ShortName(rng) + "之" + ShortName(rng));
  const int r1 = addCard(9, 20, ShortName(rng) + "宝盒");
  const int r2 = addCard(10, 20, ShortName(rng) + "画卷");
  const int r3 = addCard(11, 20, ShortName(rng) + "灯笼");
  std::string friendName = ShortName(rng) + "神灯";
  if (longName) {
    // Longer than the 40 GBK bytes that a client keeps of a name.
    friendName = "传说中的" + ShortName(rng) + "在很久很久以前被封印于遥远东方的神秘宝库之中";
  }
  const int f1 = addCard(12, 40, friendName);
  const int f2 = addCard(13, 40, ShortName(rng) + "玉佩");
  const int top = addCard(14, 150, name + "之冠");

  // Recipe times are seconds: 1800 for the refined cards, 3600 for the price-40 cards and 7200 for
  // the top card, which needs r1, r3 and f1 and so sits two levels above the basics.
  auto addRecipe = [&](int id, int a, int b, int d, int seconds) {
    c.recipes.push_back(Recipe{themeId, id, {a, b, d}, seconds});
  };
  addRecipe(r1, basic[0], basic[1], basic[2], 1800);
  addRecipe(r2, basic[3], basic[4], basic[5], 1800);
  addRecipe(r3, basic[6], basic[7], basic[0], 1800);
  addRecipe(f1, basic[1], basic[4], basic[7], 3600);
  if (doubled) {
    // With doubled, f2 needs basic[2] twice; RecipeSources in the scripts refuses one slot named
    // twice, so a player must hold two copies.
    addRecipe(f2, r2, basic[2], basic[2], 3600);  // names one card twice
  } else {
    addRecipe(f2, r2, basic[2], basic[3], 3600);
  }
  addRecipe(top, r1, r3, f1, 7200);
}

// The props and gifts are the same fixed lists whatever the catalogue; only the themes already in
// c are paired with gifts.
void AddPropsAndGifts(Catalogue& c) {
  c.props = {{1, "加速魔符", 100, "1.5"}, {2, "双倍魔符", 200, "2"}, {3, "幸运魔符", 50, "0.5"}};
  c.gifts = {{1, "红色围巾", 101},
             {2, "蓝色帽子", 102},
             {3, "魔法披风", 103},
             {4, "金色王冠", 104},
             {5, "水晶鞋", 105}};
  // Each theme that is not type 5 gets two consecutive gifts cycling through 1 to 5: the first
  // theme pairs 1 and 2, the next 2 and 3, and after 5 comes 1 again, so a fifth theme pairs 5 and
  // 1.
  int gift = 1;
  for (const Theme& theme : c.themes) {
    // Reward themes get no gift, and SubmitSet refuses them anyway.
    if (theme.type == 5) continue;
    c.themeGifts.push_back({theme.id, gift});
    c.themeGifts.push_back({theme.id, gift % 5 + 1});
    gift = gift % 5 + 1;
  }
  // One pair names a gift that the list does not have.
  if (!c.themes.empty()) c.themeGifts.push_back({c.themes.front().id, 99});
}

}  // namespace

// Each finder returns the first match or null, so with duplicate ids the earlier entry wins.
const Card* Catalogue::FindCard(int id) const {
  for (const Card& card : cards) {
    if (card.id == id) return &card;
  }
  return nullptr;
}

const Theme* Catalogue::FindTheme(int id) const {
  for (const Theme& theme : themes) {
    if (theme.id == id) return &theme;
  }
  return nullptr;
}

// Looks up by the recipe's product card id, not by theme.
const Recipe* Catalogue::FindRecipe(int cardId) const {
  for (const Recipe& recipe : recipes) {
    if (recipe.id == cardId) return &recipe;
  }
  return nullptr;
}

// The pointers stay valid only while cards is not changed; they come in the catalogue's order.
std::vector<const Card*> Catalogue::ThemeCards(int themeId) const {
  std::vector<const Card*> result;
  for (const Card& card : cards) {
    if (card.themeId == themeId) result.push_back(&card);
  }
  return result;
}

// Takes six consecutive names from kThemeNames starting at a random one and wrapping round, with
// ids 11 to 16: the first gets the long friend-card name, the second the doubled recipe, the last
// two type 1 and the others type 0. Reward theme 90 follows.
Catalogue GenerateCatalogue(std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  Catalogue c;
  constexpr int kThemes = 6;
  // This draw comes before any AddTheme draw; moving it would change every later name and diff for
  // the same seed.
  const std::size_t first = rng() % (sizeof kThemeNames / sizeof kThemeNames[0]);
  for (int i = 0; i < kThemes; ++i) {
    const char* name = kThemeNames[(first + i) % (sizeof kThemeNames / sizeof kThemeNames[0])];
    AddTheme(c, rng, 11 + i, name, i >= 4 ? 1 : 0, i == 0, i == 1);
  }
  AddTheme(c, rng, 90, "典藏奖励", 5, false, false);
  AddPropsAndGifts(c);
  return c;
}

// Reads only the root's direct children named theme, card and comb, ignoring other elements and
// the root's name; a missing attribute reads as 0 or as empty text under pugixml's defaults.
Catalogue LoadCatalogue(const std::string& cardInfoXml) {
  pugi::xml_document doc;
  const auto parsed = doc.load_string(cardInfoXml.c_str());
  if (!parsed) throw CatalogueError(std::string("catalogue is not XML: ") + parsed.description());
  Catalogue c;
  for (pugi::xml_node node : doc.document_element().children()) {
    const std::string name = node.name();
    if (name == "theme") {
      c.themes.push_back(Theme{node.attribute("id").as_int(), node.attribute("name").value(),
                               node.attribute("diff").as_int(), node.attribute("time").as_llong(),
                               node.attribute("pages").as_int(), node.attribute("type").as_int()});
    } else if (name == "card") {
      c.cards.push_back(Card{node.attribute("id").as_int(), node.attribute("name").value(),
                             node.attribute("theme_id").as_int(),
                             node.attribute("price").as_int()});
    } else if (name == "comb") {
      // from must hold three integers with one character between them, as in "1101,1102,1103"; the
      // separator is read but not checked, and too few numbers fail the stream and throw.
      Recipe recipe{node.attribute("theme_id").as_int(), node.attribute("id").as_int(), {}, 0};
      std::istringstream from(node.attribute("from").value());
      char comma = 0;
      from >> recipe.from[0] >> comma >> recipe.from[1] >> comma >> recipe.from[2];
      if (!from)
        throw CatalogueError("recipe " + std::to_string(recipe.id) + " has no three sources");
      recipe.time = node.attribute("time").as_int();
      c.recipes.push_back(recipe);
    }
  }
  // A document with no theme or no card throws here rather than giving an empty catalogue.
  if (c.themes.empty() || c.cards.empty())
    throw CatalogueError("catalogue lists no themes or cards");
  // Props and gifts are not read from the file; they come from the same fixed lists as in a
  // generated catalogue.
  AddPropsAndGifts(c);
  return c;
}

// The writers without a shape give the plain shape with seed 1.
std::string CardInfoXml(const Catalogue& c) {
  return CardInfoXml(c, AnswerShape::kPlain, 1);
}

std::string PropsXml(const Catalogue& c) {
  return PropsXml(c, AnswerShape::kPlain, 1);
}

std::string GiftsXml(const Catalogue& c) {
  return GiftsXml(c, AnswerShape::kPlain, 1);
}

// The roots' names are the maker's choice: a client reads only what lies below them.
std::string CardInfoXml(const Catalogue& c, AnswerShape shape, std::uint64_t seed) {
  ShapedXml xml("card_info", "cards");
  pugi::xml_node root = xml.Root();
  // Themes come first, then cards, then recipes, each with an extra attribute that no client
  // reads.
  for (const Theme& t : c.themes) {
    pugi::xml_node n = root.append_child("theme");
    n.append_attribute("id") = t.id;
    n.append_attribute("name") = t.name.c_str();
    n.append_attribute("diff") = t.diff;
    n.append_attribute("time") = static_cast<long long>(t.time);
    n.append_attribute("pages") = t.pages;
    n.append_attribute("type") = t.type;
    xml.Extra(n, "desc", ExtraDescription(t.name));
  }
  for (const Card& card : c.cards) {
    pugi::xml_node n = root.append_child("card");
    n.append_attribute("id") = card.id;
    n.append_attribute("name") = card.name.c_str();
    n.append_attribute("theme_id") = card.themeId;
    n.append_attribute("price") = card.price;
    xml.Extra(n, "url", ExtraUrl("card", card.id));
  }
  for (const Recipe& r : c.recipes) {
    pugi::xml_node n = root.append_child("comb");
    n.append_attribute("theme_id") = r.themeId;
    n.append_attribute("id") = r.id;
    // from is written as three comma-joined ids, the form LoadCatalogue parses back.
    const std::string from = std::to_string(r.from[0]) + "," + std::to_string(r.from[1]) + "," +
                             std::to_string(r.from[2]);
    n.append_attribute("from") = from.c_str();
    n.append_attribute("time") = r.time;
    xml.Extra(n, "desc", ExtraDescription(from));
  }
  return xml.Text(shape, seed);
}

// A prop's element name is open too: every child of the root is a prop.
std::string PropsXml(const Catalogue& c, AnswerShape shape, std::uint64_t seed) {
  ShapedXml xml("props", "list");
  for (const Prop& p : c.props) {
    pugi::xml_node n = xml.Root().append_child("prop");
    n.append_attribute("id") = p.id;
    n.append_attribute("name") = p.name.c_str();
    n.append_attribute("price") = p.price;
    n.append_attribute("exp") = p.exp.c_str();
    xml.Rename(n, "item");
    xml.Extra(n, "desc", ExtraDescription(p.name));
    xml.Extra(n, "url", ExtraUrl("prop", p.id));
  }
  return xml.Text(shape, seed);
}

std::string GiftsXml(const Catalogue& c, AnswerShape shape, std::uint64_t seed) {
  ShapedXml xml("gifts", "list");
  for (const Gift& g : c.gifts) {
    pugi::xml_node n = xml.Root().append_child("gift");
    n.append_attribute("id") = g.id;
    n.append_attribute("name") = g.name.c_str();
    n.append_attribute("qqshow") = g.qqshow;
    xml.Extra(n, "url", ExtraUrl("gift", g.id));
  }
  // The theme-gift pairs follow the gifts as theme elements under the same root, including the
  // pair that names gift 99.
  for (const ThemeGift& pair : c.themeGifts) {
    pugi::xml_node n = xml.Root().append_child("theme");
    n.append_attribute("id") = pair.themeId;
    n.append_attribute("gift") = pair.giftId;
  }
  return xml.Text(shape, seed);
}

}  // namespace sim
