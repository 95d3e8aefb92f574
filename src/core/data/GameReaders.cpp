/*
 * Turns the game's XML answers into the tables: the card catalogue, props, gifts with their theme
 * pairings, and friends. The catalogue readers try the one-pass scan first and fall back to a
 * pugixml document only when it answers false; both paths fill the tables through
 * CatalogueBuilder, so they follow the same rules. The other readers always parse a document and
 * walk the root's children. Each Fill function builds its records locally and replaces its tables
 * once at the end, except FillFriends, which clears its list and then appends.
 */
#include "core/data/GameReaders.h"

#include <array>
#include <pugixml.hpp>
#include <string_view>
#include <vector>

#include "core/data/AttributeSet.h"
#include "core/data/CatalogueBuilder.h"
#include "core/data/CatalogueScan.h"
#include "core/data/XmlValues.h"
#include "core/session/Charset.h"
#include "core/session/Compressor.h"
#include "core/session/Entities.h"
#include "core/session/GameRequest.h"

namespace vandri {
namespace {

// The attributes each element gives, in the order the game writes them.
enum ThemeAttr : std::size_t { kThemeId, kThemeName, kThemeDiff, kThemeTime, kPages, kType };
// Each name array lists attributes in the order of its enum, because AttributeSet results are
// indexed by those enum values.
constexpr std::array<std::string_view, 6> kThemeNames = {"id",   "name",  "diff",
                                                         "time", "pages", "type"};
enum CardAttr : std::size_t { kCardId, kCardName, kCardTheme, kCardPrice };
constexpr std::array<std::string_view, 4> kCardNames = {"id", "name", "theme_id", "price"};
enum CombAttr : std::size_t { kCombTheme, kCombId, kCombFrom, kCombTime };
constexpr std::array<std::string_view, 4> kCombNames = {"theme_id", "id", "from", "time"};
enum PropAttr : std::size_t { kPropId, kPropName, kPropPrice, kPropExp };
constexpr std::array<std::string_view, 4> kPropNames = {"id", "name", "price", "exp"};
enum GiftAttr : std::size_t { kGiftId, kGiftName, kGiftShow };
constexpr std::array<std::string_view, 3> kGiftNames = {"id", "name", "qqshow"};
enum PairAttr : std::size_t { kPairTheme, kPairGift };
constexpr std::array<std::string_view, 2> kPairNames = {"id", "gift"};

// Keeps only the first GbkFit(name, maxBytes) bytes of the name.
std::string_view Cut(std::string_view name, std::size_t maxBytes) {
  return name.substr(0, GbkFit(name, maxBytes));
}

bool Named(const pugi::xml_node& node, std::string_view name) {
  return node.name() == name;
}

}  // namespace

// Children that are not card, comb or theme elements are skipped, and the order of the rest is
// kept for the builder.
void FillCardCatalogue(const pugi::xml_document& doc, GameTables& tables) {
  CatalogueBuilder builder;
  for (const pugi::xml_node node : doc.document_element().children()) {
    if (Named(node, "card")) {
      const AttributeSet values(node, kCardNames);
      builder.Card(TCardInfo{IntValue(values[kCardId]),
                             {},
                             IntValue(values[kCardTheme]),
                             IntValue(values[kCardPrice])},
                   values[kCardName].value());
    } else if (Named(node, "comb")) {
      const AttributeSet values(node, kCombNames);
      TCombInfo comb;
      comb.ThemeId = IntValue(values[kCombTheme]);
      comb.Id = IntValue(values[kCombId]);
      ReadRecipeSources(values[kCombFrom].value(), comb);
      comb.Time = IntValue(values[kCombTime]);
      builder.Comb(comb);
    } else if (Named(node, "theme")) {
      const AttributeSet values(node, kThemeNames);
      TThemeInfo theme;
      theme.Id = IntValue(values[kThemeId]);
      // This is the same low-byte mask the scan uses, so both readers store the same Diff.
      theme.Diff = static_cast<std::uint8_t>(IntValue(values[kThemeDiff]) & 0xFF);
      theme.Time = IntValue(values[kThemeTime]);
      theme.Pages = IntValue(values[kPages]) == 1;
      theme.Type = static_cast<std::uint8_t>(IntValue(values[kType]) & 0xFF);
      builder.Theme(theme, values[kThemeName].value());
    }
  }
  std::move(builder).Into(tables);
}

// Every element child becomes a prop, whatever its name; text and comment nodes are skipped.
void FillProps(const pugi::xml_document& doc, GameTables& tables) {
  std::vector<TPropInfo> props;
  NameBuffer names;
  DropDown choices;
  for (const pugi::xml_node node : doc.document_element().children()) {
    if (node.type() != pugi::node_element) continue;
    const AttributeSet values(node, kPropNames);
    TPropInfo prop{IntValue(values[kPropId]),
                   {},
                   IntValue(values[kPropPrice]),
                   FloatValue(values[kPropExp].value())};
    prop.Name = names.Keep(Cut(values[kPropName].value(), kPropNameBytes));
    props.push_back(prop);
    // The choice shows the name followed by the formatted exp in brackets, and the prop's id is
    // its value.
    std::string text(prop.Name);
    text.append("[").append(GeneralFloat(prop.Exp)).append("]");
    choices.Add(std::move(text), std::to_string(prop.Id));
  }
  // Both the choice list and the props table are replaced outright, so earlier entries are lost.
  tables.UserProps = std::move(choices);
  tables.props.Replace(std::move(props), std::move(names));
}

void FillGifts(const pugi::xml_document& doc, GameTables& tables) {
  std::vector<TGiftInfo> gifts;
  NameBuffer giftNames;
  std::vector<TThemeGift> pairs;
  NameBuffer pairTexts;
  for (const pugi::xml_node node : doc.document_element().children()) {
    if (Named(node, "gift")) {
      const AttributeSet values(node, kGiftNames);
      gifts.push_back(TGiftInfo{IntValue(values[kGiftId]),
                                giftNames.Keep(Cut(values[kGiftName].value(), kGiftNameBytes)),
                                IntValue(values[kGiftShow])});
    } else if (Named(node, "theme")) {
      const AttributeSet values(node, kPairNames);
      // Pairing texts are kept whole, without the GBK cut that gift names get.
      pairs.push_back(TThemeGift{pairTexts.Keep(values[kPairTheme].value()),
                                 pairTexts.Keep(values[kPairGift].value())});
    }
  }
  tables.gift.Replace(std::move(gifts), std::move(giftNames));
  tables.theme_gift.Replace(std::move(pairs), std::move(pairTexts));
}

// The scan leaves the tables untouched when it fails, so the document reader can start from a
// clean state.
void ReadCardCatalogue(const std::string& text, GameTables& tables) {
  // The document of 100 000 cards costs three times its parse to walk through pugixml's calls;
  // the one pass over the text costs about the parse alone.
  if (ScanCardCatalogue(text, tables)) return;
  pugi::xml_document doc;
  LoadAnswer(doc, text);
  FillCardCatalogue(doc, tables);
}

namespace {

// A catalogue of a shape the one pass leaves alone, parsed in the text's own bytes.
void ReadThroughDocument(std::string& text, GameTables& tables) {
  pugi::xml_document doc;
  LoadAnswerInPlace(doc, text);
  FillCardCatalogue(doc, tables);
}

}  // namespace

// The block ends the builder's lifetime before the fallback parse, so its partial records are
// freed before the document takes memory.
void ReadCardCatalogue(std::string&& text, GameTables& tables) {
  {
    CatalogueBuilder builder;
    if (ScanCardCatalogue(text, builder)) {
      // Swapping with an empty string releases the text's storage before the tables are filled,
      // which clear would not do.
      std::string().swap(text);
      std::move(builder).Into(tables);
      return;
    }
  }
  // The text is parsed in place, so its bytes are changed; this path is reached only when the scan
  // failed.
  ReadThroughDocument(text, tables);
}

// The scan reads the decoded body as a stream of pieces, so the whole decoded text is never held
// unless the fallback needs it.
void ReadCardCatalogue(std::string_view body, std::string_view encoding,
                       const Compressor& compressor, GameTables& tables) {
  {
    BodyDecoder decoder(body, encoding, compressor.Cap());
    CatalogueBuilder builder;
    const bool usual = ScanCardCatalogue(
        [&](std::string& window, std::size_t most) { return decoder.More(window, most); }, builder);
    if (usual) {
      std::move(builder).Into(tables);
      return;
    }
  }
  // The streamed decode has been used up, so the body is decoded again from the start as one text
  // for the document.
  std::string text = compressor.Decode(body, encoding);
  ReadThroughDocument(text, tables);
}

void ReadProps(const std::string& text, GameTables& tables) {
  pugi::xml_document doc;
  LoadAnswer(doc, text);
  FillProps(doc, tables);
}

void ReadGifts(const std::string& text, GameTables& tables) {
  pugi::xml_document doc;
  LoadAnswer(doc, text);
  FillGifts(doc, tables);
}

// The user's own entry is skipped, and the rest are appended in document order after the list is
// cleared.
void FillFriends(const pugi::xml_document& doc, const std::string& uin, GameTables& tables) {
  tables.User.Clear();
  for (const pugi::xml_node node : doc.document_element().children()) {
    if (node.type() != pugi::node_element) continue;
    const std::string friendUin = node.attribute("uin").value();
    if (friendUin == uin) continue;
    // The nickname is the second attribute, whatever its name.
    const pugi::xml_attribute second = node.first_attribute().next_attribute();
    const std::string nick = DecodeEntities(second.value());
    tables.User.Append(TFriend{friendUin, nick});
  }
}

}  // namespace vandri
