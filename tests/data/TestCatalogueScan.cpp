// The one-pass catalogue reader against the document reader: equal tables, or the same failure,
// for every catalogue the tests and the practice server have and for odd shapes of the text.
#include <gtest/gtest.h>

#include <algorithm>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "CatalogueTexts.h"
#include "core/data/CatalogueScan.h"
#include "core/data/GameReaders.h"
#include "core/session/Compressor.h"
#include "core/session/GameRequest.h"
#include "fuzz/FuzzData.h"
#include "fuzz/ScanInPieces.h"
#include "sim/Catalogue.h"
#include "support/Deflate.h"

namespace vandri {
namespace {

// What a read left: the failure's text, or "" and the tables.
struct ReadResult {
  std::string failure;
  GameTables tables;
};

// Tables that hold something before the read, so that a failed read shows whether it kept them.
GameTables Filled() {
  GameTables tables;
  tables.card.Add(TCardInfo{7, "旧", 1, 10});
  tables.cardsByTheme.Build(tables.card);
  return tables;
}

ReadResult ThroughDocument(const std::string& text) {
  ReadResult result{"", Filled()};
  try {
    pugi::xml_document doc;
    LoadAnswer(doc, text);
    FillCardCatalogue(doc, result.tables);
  } catch (const std::exception& e) {
    result.failure = e.what();
  }
  return result;
}

// The engine hands its body over, to be freed early and parsed in place; a caller that keeps
// its text has it read as it stands.
enum class Text { kKept, kHandedOver };

ReadResult AsTheEngineReads(const std::string& text, Text how = Text::kHandedOver) {
  ReadResult result{"", Filled()};
  try {
    if (how == Text::kKept) {
      ReadCardCatalogue(text, result.tables);
    } else {
      ReadCardCatalogue(std::string(text), result.tables);
    }
  } catch (const std::exception& e) {
    result.failure = e.what();
  }
  return result;
}

void ExpectSameTables(const CatalogueTables& a, const CatalogueTables& b) {
  ASSERT_EQ(a.theme.Size(), b.theme.Size());
  for (std::size_t i = 0; i < a.theme.Size(); ++i) {
    const TThemeInfo &x = a.theme.At(i), &y = b.theme.At(i);
    EXPECT_EQ(std::tie(x.Id, x.Name, x.Diff, x.Time, x.Pages, x.Type),
              std::tie(y.Id, y.Name, y.Diff, y.Time, y.Pages, y.Type))
        << "theme " << i;
    EXPECT_EQ(a.theme.Find(x.Id)->Id, x.Id);
  }
  ASSERT_EQ(a.card.Size(), b.card.Size());
  for (std::size_t i = 0; i < a.card.Size(); ++i) {
    const TCardInfo &x = a.card.At(i), &y = b.card.At(i);
    EXPECT_EQ(std::tie(x.Id, x.Name, x.ThemeId, x.Price),
              std::tie(y.Id, y.Name, y.ThemeId, y.Price))
        << "card " << i;
    EXPECT_EQ(a.card.Find(x.Id) - &a.card.At(0), b.card.Find(x.Id) - &b.card.At(0));
    const auto themeA = a.cardsByTheme.Of(x.ThemeId);
    const auto themeB = b.cardsByTheme.Of(x.ThemeId);
    EXPECT_TRUE(std::equal(themeA.begin(), themeA.end(), themeB.begin(), themeB.end()));
  }
  ASSERT_EQ(a.Comb.Size(), b.Comb.Size());
  for (std::size_t i = 0; i < a.Comb.Size(); ++i) {
    const TCombInfo &x = a.Comb.At(i), &y = b.Comb.At(i);
    EXPECT_EQ(std::tie(x.ThemeId, x.Id, x.From1, x.From2, x.From3, x.Time),
              std::tie(y.ThemeId, y.Id, y.From1, y.From2, y.From3, y.Time))
        << "recipe " << i;
  }
}

// The body as a server sends it, and the read of it that never holds the text whole.
struct SentBody {
  const char* encoding;
  int windowBits;  // 0: as it stands
};
constexpr SentBody kSentBodies[] = {{"gzip", 31}, {"deflate", 15}, {"deflate", -15}, {"", 0}};

ReadResult AsSent(const std::string& text, const SentBody& sent) {
  ReadResult result{"", Filled()};
  const std::string body = sent.windowBits == 0 ? text : test::Deflate(text, sent.windowBits);
  try {
    ReadCardCatalogue(body, sent.encoding, Compressor(), result.tables);
  } catch (const std::exception& e) {
    result.failure = e.what();
  }
  return result;
}

void ExpectSameRead(const std::string& text) {
  const ReadResult document = ThroughDocument(text);
  for (const Text how : {Text::kKept, Text::kHandedOver}) {
    SCOPED_TRACE(how == Text::kKept ? "text kept" : "text handed over");
    const ReadResult engine = AsTheEngineReads(text, how);
    EXPECT_EQ(engine.failure, document.failure);
    ExpectSameTables(engine.tables, document.tables);
  }
  for (const SentBody& sent : kSentBodies) {
    SCOPED_TRACE(std::string("sent as \"") + sent.encoding + "\" " +
                 std::to_string(sent.windowBits));
    const ReadResult engine = AsSent(text, sent);
    EXPECT_EQ(engine.failure, document.failure);
    ExpectSameTables(engine.tables, document.tables);
  }
}

// However the text is cut into pieces, the scan answers as it does for the whole text, with the
// same tables.
void ExpectSameScanInPieces(const std::string& text) {
  CatalogueTables whole;
  const bool usual = ScanCardCatalogue(text, whole);
  for (const std::size_t piece :
       {std::size_t{1}, std::size_t{7}, std::size_t{61}, std::size_t{4096}, text.size()}) {
    SCOPED_TRACE("pieces of " + std::to_string(piece));
    CatalogueTables pieces;
    EXPECT_EQ(fuzz::ScanInPieces(text, piece, pieces), usual);
    ExpectSameTables(pieces, whole);
  }
}

// The served catalogues: the fast path must take them, not leave them to the document reader.
std::vector<std::string> UsualCatalogues() {
  std::vector<std::string> texts;
  for (const std::uint64_t seed : {1u, 7u, 42u, 43u, 2024u}) {
    for (const sim::AnswerShape shape : {sim::AnswerShape::kPlain, sim::AnswerShape::kVaried}) {
      texts.push_back(sim::CardInfoXml(sim::GenerateCatalogue(seed), shape, seed));
    }
  }
  for (const char* folder : {"catalogue"}) {
    for (const auto& file : fuzz::FilesIn(fuzz::CorpusFolder(folder))) {
      texts.push_back(fuzz::ReadBytes(file));
    }
    for (const auto& file : fuzz::FilesIn(fuzz::ReproducerFolder(folder))) {
      texts.push_back(fuzz::ReadBytes(file));
    }
  }
  texts.push_back(test::kQuirkyCatalogue);
  return texts;
}

TEST(CatalogueScan, ReadsEveryServedCatalogueInOnePassAsTheDocumentReaderDoes) {
  for (const std::string& text : UsualCatalogues()) {
    SCOPED_TRACE(text.substr(0, 120));
    CatalogueTables scanned;
    EXPECT_TRUE(ScanCardCatalogue(text, scanned));
    const ReadResult document = ThroughDocument(text);
    ASSERT_EQ(document.failure, "");
    ExpectSameTables(scanned, document.tables);
    ExpectSameRead(text);
    ExpectSameScanInPieces(text);
  }
}

TEST(CatalogueScan, OddTextsReadAsTheDocumentReaderReadsThem) {
  const std::string card = "<card id=\"5\" name=\"春风\" theme_id=\"3\" price=\"10\"/>";
  const std::vector<std::string> odd = {
      // Shapes the scan takes itself.
      "<card_info>" + card + "</card_info>",
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<card_info>\n  " + card + "\n</card_info>\n",
      "<card_info/>",
      "<card_info a='1'>" + card + "</card_info>",
      "<r><card price='40' theme_id='3' name='秋月' id='6'/></r>",  // another order, other quotes
      "<r><card id = \"6\"  name=\"a&amp;b&lt;&gt;&quot;&apos;\" theme_id=\"3\"/></r>",
      "<r><card id=\"6\" id=\"7\" name=\"x\" name=\"y\"/></r>",  // the first of a repeated name
      // Attributes no reader keeps, before, between and after the kept ones; names that begin
      // like a kept one.
      "<r><card type=\"1\" id=\"6\" desc='春' name=\"x\" theme_id=\"3\" price=\"10\" "
      "url=\"u\"/></r>",
      "<r><card ids=\"1\" id=\"6\" name_=\"y\" name=\"x\" theme=\"4\" theme_id=\"3\"/></r>",
      "<r><card desc=\"a&amp;b\" id=\"6\" name=\"x\"/><card desc=\"\" id=\"7\"/></r>",
      // An order kept from one element to the next, then another one, and quotes mixed.
      "<r><card price='10' id='1' name='a' theme_id='3'/><card price='20' id='2' name='b' "
      "theme_id='3'/><card theme_id=\"3\" name='c' id=\"3\" price='30'/>"
      "<card id='4'/><card name='e' price='50'/></r>",
      "<r><card id=\"6\" name='a\"b' theme_id=\"3\"/><card id='7' name=\"a'b\"/></r>",
      "<r><theme type='0' time='5' pages='1' diff='3' name='t' id='3'/>"
      "<comb time='60' from='1,2,3' id='4' theme_id='3'/></r>",
      "<r><card id=\"-6\" theme_id=\"99999999999\" price=\" 10\"/></r>",
      "<r><card id=\"6\" name=\"" + std::string(30, 'a') + "魔魔魔魔魔魔魔\"/></r>",
      "<r><card id=\"6\" name=\"\xF0\x9F\x98\x80\xE9\xAD\x94\xED\xA0\x80\xE0\x80\x80"
      "0123456789012345678901234567890123456789\"/></r>",
      "<r><comb id=\"1\" from=\"x12,34,56y\"/><comb id=\"2\" from=\"1,2,3,4\"/>"
      "<comb id=\"3\" from=\"12,,34,56,78\"/><comb id=\"4\" from=\"99999999999,1,2\"/>"
      "<comb id=\"5\" from=\"\"/><comb id=\"6\"/></r>",
      "<r><theme id=\"3\" name=\"a\" diff=\"-1\" pages=\"1\" type=\"256\"/><x><y/></x></r>",
      "<r><card id=\"5\" theme_id=\"3\"/><card id=\"5\" theme_id=\"4\"/><card id=\"8\" "
      "theme_id=\"3\"/></r>",
      "<r><Card id=\"5\"/><cards id=\"5\"/><card id=\"6\"></card></r>",
      // Shapes left to the document reader.
      "<r><card id=\"5\" name=\"&#39764;&#x9B54;&nbsp;&bad\"/></r>",
      "<r><card id=\"5\" name=\"a\tb\nc\r\nd\"/></r>",
      "<r><card id=\"5\" name=\"a<b\"/></r>",
      "<r><![CDATA[<card id=\"5\"/>]]>" + card + "</r>",
      "<r><!-- a comment -->" + card + "</r>",
      "<r>text" + card + "</r>",
      "<r><?pi x?>" + card + "</r>",
      "<r><card id=\"5\"><x/></card></r>",
      "\xEF\xBB\xBF<r>" + card + "</r>",
      "<!DOCTYPE r><r>" + card + "</r>",
      " <?xml version=\"1.0\"?><r>" + card + "</r>",
      "<?xml version=\"1.0\"?><?xml version=\"1.0\"?><r/>",
      "<?XML version=\"1.0\"?><r/>",
      "<?xml version=\"1?>\"?><r/>",
      "<r>" + card + "</r><r/>",
      "<r>" + card + "</r>trailing",
      "<r>" + card + "</s>",
      "<r>" + card + "</r >",
      "<r>" + card,
      "<r><card id=\"5\"",
      "<r><card id=\"5\"name=\"x\"/></r>",
      "<r><card id=5/></r>",
      "<r><card id/></r>",
      "<r><card id=\"5\" / ></r>",
      std::string("<r><card id=\"5\" name=\"a\0b\"/></r>", 33),
      std::string("<r>\0<card id=\"5\"/></r>", 22),
      "",
      "   ",
      "not xml",
      "<html><body>502 Bad Gateway</body></html>",
  };
  for (const std::string& text : odd) {
    SCOPED_TRACE(text);
    ExpectSameRead(text);
    ExpectSameScanInPieces(text);
  }
}

TEST(CatalogueScan, AFailedReadKeepsTheTablesAsTheyWere) {
  for (const Text how : {Text::kKept, Text::kHandedOver}) {
    const ReadResult engine = AsTheEngineReads("<r><card id=\"5\"/>", how);
    EXPECT_NE(engine.failure, "");
    ASSERT_EQ(engine.tables.card.Size(), 1u);
    EXPECT_EQ(engine.tables.card.At(0).Name, "旧");
  }
}

// A body that does not decode, however far the scan has got in it, fails as the whole decoding
// fails, the tables as they were: cut short in the middle or in the trailer, corrupt, over the
// cap.
TEST(CatalogueScan, ABodyThatDoesNotDecodeFailsAsItsDecodingDoes) {
  const std::string text = sim::CardInfoXml(sim::GenerateCatalogue(7), sim::AnswerShape::kPlain, 7);
  const std::string gzip = test::Deflate(text, 31);
  std::string corrupt = gzip;
  corrupt[corrupt.size() / 2] = static_cast<char>(corrupt[corrupt.size() / 2] ^ 0x55);
  const std::pair<const char*, std::string> bodies[] = {
      {"cut in the middle", gzip.substr(0, gzip.size() / 2)},
      {"cut in the trailer", gzip.substr(0, gzip.size() - 3)},
      {"corrupt", corrupt},
  };
  const Compressor compressor;
  const Compressor small(text.size() - 1);
  for (const auto& [what, body] : bodies) {
    for (const Compressor* decoder : {&compressor, &small}) {
      GameTables tables = Filled();
      std::string expected;
      try {
        decoder->Decode(body, "gzip");
      } catch (const TransportError& e) {
        expected = e.what();
      }
      ASSERT_NE(expected, "") << what;
      try {
        ReadCardCatalogue(body, "gzip", *decoder, tables);
        ADD_FAILURE() << what << " read";
      } catch (const TransportError& e) {
        EXPECT_EQ(e.what(), expected) << what;
      }
      ASSERT_EQ(tables.card.Size(), 1u) << what;
      EXPECT_EQ(tables.card.At(0).Name, "旧") << what;
    }
  }
  GameTables tables = Filled();
  EXPECT_THROW(ReadCardCatalogue(gzip, "gzip", small, tables), TransportError);
  EXPECT_EQ(tables.card.Size(), 1u);
}

}  // namespace
}  // namespace vandri
