// The one-pass props and gifts readers against the document readers: equal tables, or the same
// failure, for every list the tests and the practice server have and for odd shapes of the text.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "sim/Catalogue.h"
#include "core/data/GameReaders.h"
#include "core/data/ListScans.h"
#include "core/data/XmlValues.h"
#include "core/session/GameRequest.h"
#include "fuzz/FuzzData.h"
#include "fuzz/SameLists.h"

namespace vandri {
namespace {

// One of the two lists with its readers.
struct List {
  const char* folder;  // of the fuzz seeds
  // Builds this list's text as the practice server serves it for a catalogue.
  std::string (*served)(const sim::Catalogue&);
  // Runs the one-pass scan alone and returns whether it took the text itself rather than leaving
  // it to the document reader.
  std::function<bool(const std::string&)> scans;
  void (*fill)(const pugi::xml_document&, GameTables&);
  void (*read)(const std::string&, GameTables&);
  // Compares only this list's rows in two tables.
  bool (*same)(const GameTables&, const GameTables&);
};

// Each scans lambda makes its own output, so only the scan's verdict is used.
const List kProps{"props",
                  sim::PropsXml,
                  [](const std::string& text) {
                    PropList props;
                    return ScanProps(text, props);
                  },
                  FillProps,
                  ReadProps,
                  fuzz::SameProps};
const List kGifts{"gifts",
                  sim::GiftsXml,
                  [](const std::string& text) {
                    GiftLists lists;
                    return ScanGifts(text, lists);
                  },
                  FillGifts,
                  ReadGifts,
                  fuzz::SameGifts};

// Tables that hold rows of both lists before the read, so that a failed read shows whether it
// kept them.
GameTables Filled() {
  GameTables tables;
  tables.props.Add(TPropInfo{9, "旧", 1, 1.0});
  tables.UserProps.Add("旧[1]", "9");
  tables.gift.Add(TGiftInfo{9, "旧", 1});
  tables.theme_gift.Add(TThemeGift{"9", "9"});
  return tables;
}

// What a read left: the failure's text, or "" and the tables.
struct ReadResult {
  std::string failure;
  // Reads start from the rows Filled gives, so a read that throws leaves whatever it kept for same
  // to compare.
  GameTables tables = Filled();
};

// Runs read on a fresh ReadResult and keeps the what() text of any std::exception; an empty
// failure means the read finished, and other exception types pass straight to the test.
ReadResult Attempt(const std::function<void(GameTables&)>& read) {
  ReadResult result;
  try {
    read(result.tables);
  } catch (const std::exception& e) {
    result.failure = e.what();
  }
  return result;
}

// The document path parses with LoadAnswer and then fills, so a parse failure and a fill failure
// both land in failure; the engine path reads the text directly. Both the failure text and the
// tables must match, so when both fail they must also have kept the same rows.
void ExpectSameRead(const List& list, const std::string& text) {
  const ReadResult document = Attempt([&](GameTables& tables) {
    pugi::xml_document doc;
    LoadAnswer(doc, text);
    list.fill(doc, tables);
  });
  const ReadResult engine = Attempt([&](GameTables& tables) { list.read(text, tables); });
  EXPECT_EQ(engine.failure, document.failure);
  EXPECT_TRUE(list.same(engine.tables, document.tables));
}

// Five generated catalogues plus every file in this list's fuzz corpus folder.
std::vector<std::string> ServedLists(const List& list) {
  std::vector<std::string> texts;
  for (const std::uint64_t seed : {1u, 7u, 42u, 43u, 2024u}) {
    texts.push_back(list.served(sim::GenerateCatalogue(seed)));
  }
  for (const auto& file : fuzz::FilesIn(fuzz::CorpusFolder(list.folder))) {
    texts.push_back(fuzz::ReadBytes(file));
  }
  return texts;
}

TEST(ListScans, ReadEveryServedListInOnePassAsTheDocumentReaderDoes) {
  std::vector<std::pair<const List*, std::string>> cases;
  for (const List* list : {&kProps, &kGifts}) {
    for (std::string& text : ServedLists(*list)) cases.emplace_back(list, std::move(text));
  }
  cases.emplace_back(&kProps,
                     "<props><prop id=\"1\" name=\"加速\" price=\"100\" exp=\"1.5\"/>"
                     "<x id=\"2\" name=\"双倍\" price=\"200\" exp=\"2\"/></props>");
  cases.emplace_back(&kGifts,
                     "<gifts><gift id=\"1\" name=\"围巾\" qqshow=\"101\"/><Gift id=\"2\"/>"
                     "<theme id=\"11\" gift=\"1\"/><theme id=\"11\" gift=\"99\"/></gifts>");
  for (const auto& [list, text] : cases) {
    // Only the first 120 characters, since corpus texts can be long.
    SCOPED_TRACE(text.substr(0, 120));
    // Every served list must be one the scan takes itself, not only one read alike.
    EXPECT_TRUE(list->scans(text));
    ExpectSameRead(*list, text);
  }
}

// The first group should be taken by the scan and the second left to the document reader; this
// test checks only that both routes end in the same failure text or the same tables, not which
// route ran.
TEST(ListScans, OddPropsReadAsTheDocumentReaderReadsThem) {
  const std::string prop = "<prop id=\"1\" name=\"加速\" price=\"100\" exp=\"1.5\"/>";
  const std::vector<std::string> odd = {
      // Shapes the scan takes itself.
      "<props/>",
      "<?xml version=\"1.0\"?>\n<props>\n  " + prop + "\n  <theme id=\"2\"/>\n</props>\n",
      "<props><prop exp='2' price='3' name='双倍' id='4'/></props>",
      "<props><prop id=\"1\" id=\"2\" name=\"a&amp;b&lt;&quot;&apos;&gt;\" exp=\"1\" exp=\"2\"/>"
      "</props>",
      "<props><prop id=\"x\" price=\"99999999999\" exp=\" 1.5\"/><prop exp=\"1.5x\"/>"
      "<prop exp=\"1e3\"/><prop exp=\"0x10\"/><prop exp=\"-0\"/><prop exp=\"nan\"/>"
      "<prop exp=\"inf\"/><prop exp=\"\"/><prop/></props>",
      "<props><prop id=\"1\" name=\"传说中的风云在很久很久以前被封印\" exp=\"1\"/>"
      "<prop id=\"2\" name=\"" +
          std::string(25, 'a') + "\"/></props>",
      // Shapes left to the document reader.
      "<props><prop id=\"1\"></prop>" + prop + "</props>",
      "<props><prop id=\"1\"><x id=\"2\"/></prop></props>",
      "<props><!-- a comment -->" + prop + "</props>",
      "<props>text" + prop + "</props>",
      "<props><![CDATA[x]]>" + prop + "</props>",
      "<props><prop id=\"1\" name=\"&#39764;&nbsp;\"/></props>",
      "<props><prop id=\"1\" name=\"a\tb\"/></props>",
      "<props>" + prop,
      "<props>" + prop + "</props><x/>",
      "",
      "not xml",
  };
  for (const std::string& text : odd) {
    SCOPED_TRACE(text);
    ExpectSameRead(kProps, text);
  }
}

// As for props; the last text is an error page served in place of a list.
TEST(ListScans, OddGiftsReadAsTheDocumentReaderReadsThem) {
  const std::string gift = "<gift id=\"1\" name=\"围巾\" qqshow=\"101\"/>";
  const std::vector<std::string> odd = {
      // Shapes the scan takes itself.
      "<gifts/>",
      "<gifts a=\"1\">\r\n" + gift + "\r\n<theme id=\"011\" gift=\" 1\"/></gifts>",
      "<gifts><gift qqshow='7' name='帽子' id='2'/><theme gift='2' id='12'/></gifts>",
      "<gifts><gift id=\"1\" id=\"2\" name=\"&lt;围巾&gt;\"/><theme/><theme id=\"&amp;\"/>"
      "<Theme id=\"3\" gift=\"4\"/><prop id=\"5\"/></gifts>",
      "<gifts><gift id=\"1\" name=\"" + std::string(16, 'a') + "红色的围巾巾\"/></gifts>",
      // Shapes left to the document reader.
      "<gifts><theme id=\"1\" gift=\"2\"></theme></gifts>",
      "<gifts><gift id=\"1\"><x/></gift></gifts>",
      "<gifts><?pi x?>" + gift + "</gifts>",
      "<gifts><theme id=\"1\" gift=\"&#50;\"/></gifts>",
      "<gifts>" + gift + "</gift>",
      "<!DOCTYPE gifts><gifts>" + gift + "</gifts>",
      "<html><body>502 Bad Gateway</body></html>",
  };
  for (const std::string& text : odd) {
    SCOPED_TRACE(text);
    ExpectSameRead(kGifts, text);
  }
}

// Comparing bit patterns keeps -0 apart from 0 and lets a NaN equal a NaN, which == on doubles
// would not.
TEST(ListScans, ExperienceReadsAsStrtodReadsItsWholeText) {
  // 400 zeros make decimals far longer than a double holds exactly, so the plain path must round
  // just as strtod rounds.
  const std::string many(400, '0');
  const std::vector<std::string> texts = {
      // Plain decimals, read without strtod.
      "0", "-0", "1.5", "0.1", "-12.25", "00012.50", "9007199254740993", "0.30000000000000004",
      "123456789012345678901234567890.123456789", "1" + many, "0." + many + "1", "-1" + many,
      // Everything else, left to strtod.
      "", "-", ".", "1.", ".5", "-.5", "1.2.3", "1e5", "1E-400", " 1", "1 ", "+1", "0x1p3", "nan",
      "inf", "-infinity", "1,5", "１"};
  for (const std::string& text : texts) {
    // Cut to 40 characters because of the 400-zero texts.
    SCOPED_TRACE(text.substr(0, 40));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(ExpValue(text)),
              std::bit_cast<std::uint64_t>(FloatValue(text)));
  }
}

// Experience texts near every edge of "%.15g": digits, zeros, the point and the size.
std::vector<std::string> ExperienceTexts() {
  std::vector<std::string> texts = {"1.5",
                                    "2",
                                    "0.5",
                                    "0",
                                    "-0",
                                    "-0.5",
                                    "100",
                                    "0.0001",
                                    "0.00001",
                                    "0.00012",
                                    "1.50",
                                    "0.10",
                                    "007",
                                    "00.5",
                                    "123456789012345",
                                    "1234567890123456",
                                    "100000000000000",
                                    "1000000000000000",
                                    "0.123456789012345",
                                    "0.1234567890123456",
                                    "0.000123456789012345",
                                    "0.0001234567890123456",
                                    "9.99999999999999",
                                    "9.999999999999999",
                                    "99999999999999.9",
                                    "0.30000000000000004",
                                    "1e2",
                                    ".5",
                                    "1.",
                                    "nan",
                                    ""};
  // A fixed seed gives the same 3000 texts on every run, so a failing text can be traced and read
  // again.
  std::mt19937 random(2024);
  for (int i = 0; i < 3000; ++i) {
    std::string text = random() % 4 == 0 ? "-" : "";
    // Up to 18 digits, past the 15 that "%.15g" keeps.
    const unsigned digits = 1 + random() % 18;
    // Point 0 or point equal to digits adds no point, since d starts at 0 and never reaches
    // digits; digits 3 with point 1 gives one digit, a point and two digits.
    const unsigned point = random() % (digits + 1);
    for (unsigned d = 0; d < digits; ++d) {
      if (d == point && d > 0) text += '.';
      // Many zeros, so that leading and trailing ones are common.
      text += random() % 3 == 0 ? '0' : static_cast<char>('0' + random() % 10);
    }
    texts.push_back(text);
  }
  return texts;
}

// The one-pass reader must show each exp in the general form of its value, just as the document
// reader does.
TEST(ListScans, TheDropDownShowsEachExperienceInTheGeneralFormOfItsValue) {
  const std::vector<std::string> texts = ExperienceTexts();
  std::string list = "<props>";
  for (const std::string& text : texts) list += "<prop id=\"1\" name=\"符\" exp=\"" + text + "\"/>";
  list += "</props>";
  GameTables tables;
  ReadProps(list, tables);
  ASSERT_EQ(tables.UserProps.items.size(), texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(texts[i]);
    EXPECT_EQ(tables.UserProps.items[i], "符[" + GeneralFloat(FloatValue(texts[i])) + "]");
  }
}

// True only where the text equals its own "%.15g" form: 0.00001 shows as 1e-05, 1.50 as 1.5, 007
// as 7, 1e2 as 100, .5 as 0.5, 1. as 1, and 1234567890123456 has 16 significant digits, one more
// than are kept.
TEST(ListScans, UsualExperienceIsShownAsWritten) {
  const std::pair<const char*, bool> cases[] = {
      {"1.5", true},    {"2", true},    {"0.5", true},  {"-0.25", true},
      {"0.0001", true}, {"100", true},  {"-0", true},   {"0.00001", false},
      {"1.50", false},  {"007", false}, {"1e2", false}, {"1234567890123456", false},
      {".5", false},    {"1.", false},  {"", false},    {"0.1234567890123456", false}};
  for (const auto& [text, asWritten] : cases) EXPECT_EQ(ShownAsWritten(text), asWritten) << text;
}

// The unclosed root must fail with a non-empty message and leave the rows as Filled made them,
// checked for props and gifts in turn.
TEST(ListScans, AFailedReadKeepsTheListsAsTheyWere) {
  for (const List* list : {&kProps, &kGifts}) {
    const ReadResult engine =
        Attempt([&](GameTables& tables) { list->read("<x><y id=\"1\"/>", tables); });
    EXPECT_NE(engine.failure, "");
    EXPECT_TRUE(list->same(engine.tables, Filled()));
  }
}

}  // namespace
}  // namespace vandri
