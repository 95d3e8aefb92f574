// The props and gifts readers on the lists the practice server serves in every shape, and on
// odd texts: what each list must hold, and that a text which is no XML changes nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "core/data/GameReaders.h"
#include "core/data/XmlValues.h"
#include "core/session/Charset.h"
#include "core/session/GameRequest.h"
#include "fuzz/SameLists.h"
#include "sim/Catalogue.h"

namespace vandri {
namespace {

// The name a reader is expected to store: the served name cut to the byte count GbkFit returns for
// maxBytes, so the expectation trims the same way the reader must.
std::string Cut(const std::string& name, std::size_t maxBytes) {
  return name.substr(0, GbkFit(name, maxBytes));
}

// Each of four generated catalogues is served in both answer shapes and must read back row for row
// in served order. The drop-down item repeats the served exp text verbatim, so the catalogue's exp
// texts must already be in the form the reader shows; the value is the id in decimal.
TEST(ListReaders, ReadEveryServedListInEveryShape) {
  for (const std::uint64_t seed : {1u, 7u, 42u, 2024u}) {
    const sim::Catalogue catalogue = sim::GenerateCatalogue(seed);
    for (const sim::AnswerShape shape : {sim::AnswerShape::kPlain, sim::AnswerShape::kVaried}) {
      SCOPED_TRACE(sim::ShapeName(shape) + " " + std::to_string(seed));
      GameTables tables;
      // Props and then gifts are read into the same tables; the size checks are ASSERTs so a short
      // list ends the case before the loop indexes it.
      ReadProps(sim::PropsXml(catalogue, shape, seed), tables);
      ASSERT_EQ(tables.props.Size(), catalogue.props.size());
      ASSERT_EQ(tables.UserProps.items.size(), catalogue.props.size());
      for (std::size_t i = 0; i < catalogue.props.size(); ++i) {
        const sim::Prop& served = catalogue.props[i];
        const TPropInfo& prop = tables.props.At(i);
        EXPECT_EQ(std::make_tuple(prop.Id, std::string(prop.Name), prop.Price, prop.Exp),
                  std::make_tuple(served.id, Cut(served.name, kPropNameBytes), served.price,
                                  FloatValue(served.exp)));
        EXPECT_EQ(tables.UserProps.items[i], std::string(prop.Name) + "[" + served.exp + "]");
        EXPECT_EQ(tables.UserProps.values[i], std::to_string(served.id));
      }

      ReadGifts(sim::GiftsXml(catalogue, shape, seed), tables);
      ASSERT_EQ(tables.gift.Size(), catalogue.gifts.size());
      for (std::size_t i = 0; i < catalogue.gifts.size(); ++i) {
        const sim::Gift& served = catalogue.gifts[i];
        const TGiftInfo& gift = tables.gift.At(i);
        EXPECT_EQ(std::make_tuple(gift.Id, std::string(gift.Name), gift.QQShow),
                  std::make_tuple(served.id, Cut(served.name, kGiftNameBytes), served.qqshow));
      }
      ASSERT_EQ(tables.theme_gift.Size(), catalogue.themeGifts.size());
      for (std::size_t i = 0; i < catalogue.themeGifts.size(); ++i) {
        EXPECT_EQ(tables.theme_gift.At(i).ThemeId, std::to_string(catalogue.themeGifts[i].themeId));
        EXPECT_EQ(tables.theme_gift.At(i).GiftId, std::to_string(catalogue.themeGifts[i].giftId));
      }
    }
  }
}

// A prop as the tables show it: id, name, price, the drop-down item.
using PropRow = std::tuple<std::int32_t, std::string, std::int32_t, std::string>;

// Reads text into fresh tables and pairs each prop with the drop-down item at its position;
// items.at throws when the drop-down holds fewer items than there are props, failing the case
// instead of reading past it.
std::vector<PropRow> PropRows(const std::string& text) {
  GameTables tables;
  ReadProps(text, tables);
  std::vector<PropRow> rows;
  for (std::size_t i = 0; i < tables.props.Size(); ++i) {
    const TPropInfo& p = tables.props.At(i);
    rows.emplace_back(p.Id, std::string(p.Name), p.Price, tables.UserProps.items.at(i));
  }
  return rows;
}

// Each case lists, in order, every prop the reader must yield from the text; an empty list means
// no props at all, as for an empty root.
TEST(ListReaders, OddPropsReadAsXmlHasThem) {
  const struct {
    std::string text;
    std::vector<PropRow> rows;
  } cases[] = {
      {"<props/>", {}},
      // Any element is a prop; blanks, declarations and texts between them are none.
      {"<?xml version=\"1.0\"?>\n<props>\n  <prop id=\"1\" name=\"加速\" price=\"100\" "
       "exp=\"1.5\"/>\n text <theme id=\"2\"/><!-- a note --><![CDATA[x]]></props>\n",
       {{1, "加速", 100, "加速[1.5]"}, {2, "", 0, "[0]"}}},
      // Any order and quotes; the first of a repeated name; entities decoded, blanks as spaces.
      {"<props><prop exp='2' price='3' name='双倍' id='4' id='5'/></props>",
       {{4, "双倍", 3, "双倍[2]"}}},
      {"<props><prop id=\"1\" name=\"a&amp;&lt;&#39764;&#x9B54;\tb\" exp=\"1\"/></props>",
       {{1, "a&<魔魔 b", 0, "a&<魔魔 b[1]"}}},
      // Numbers are the whole text or 0; the experience as strtod reads it, in "%.15g".
      {"<props><prop id=\"x\" price=\"99999999999\" exp=\" 1.5\"/><prop exp=\"1e3\"/>"
       "<prop exp=\"0.10\"/><prop exp=\"nan\"/></props>",
       {{0, "", 0, "[1.5]"}, {0, "", 0, "[1000]"}, {0, "", 0, "[0.1]"}, {0, "", 0, "[nan]"}}},
      // Names cut to 20 GBK bytes, never inside a character.
      {"<props><prop id=\"1\" name=\"传说中的风云在很久很久以前被封印\"/><prop id=\"2\" name=\"" +
           std::string(19, 'a') + "魔\"/></props>",
       {{1, "传说中的风云在很久很", 0, "传说中的风云在很久很[0]"},
        {2, std::string(19, 'a'), 0, std::string(19, 'a') + "[0]"}}},
  };
  // Worked cuts: the first name is 16 characters, 32 GBK bytes, and keeps its first 10, exactly 20
  // bytes; the second is 19 bytes of a plus a 2-byte character, 21 bytes, so that character goes.
  // Numbers: id x reads 0, the price does not fit 32 bits and reads 0, and exp " 1.5" reads 1.5
  // because strtod skips leading blanks.
  for (const auto& [text, rows] : cases) EXPECT_EQ(PropRows(text), rows) << text;
}

// Attributes on the root and line breaks between elements are ignored; a repeated id keeps its
// first value, 2; <Gift> and <Theme> are skipped for their case; a gift with a child element is
// still read; a bare <theme/> gives a row of two empty texts.
TEST(ListReaders, OddGiftsReadAsXmlHasThem) {
  GameTables tables;
  ReadGifts(
      "<gifts a=\"1\">\r\n<gift qqshow='7' name='&lt;帽子&gt;' id='2' id='3'/>"
      "<Gift id=\"4\"/><gift id=\"5\" name=\"" +
          std::string(28, 'a') +
          "红色\"><x/></gift>\r\n<theme id=\"011\" gift=\" 1\"/>"
          "<theme/><Theme id=\"3\" gift=\"4\"/></gifts>",
      tables);
  ASSERT_EQ(tables.gift.Size(), 2u);
  EXPECT_EQ(tables.gift.At(0), (TGiftInfo{2, "<帽子>", 7}));
  EXPECT_EQ(tables.gift.At(1), (TGiftInfo{5, std::string(28, 'a') + "红", 0}));  // 30 GBK bytes
  ASSERT_EQ(tables.theme_gift.Size(), 2u);
  EXPECT_EQ(tables.theme_gift.At(0), (TThemeGift{"011", " 1"}));  // texts as given
  EXPECT_EQ(tables.theme_gift.At(1), (TThemeGift{"", ""}));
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
    // Up to 18 digits, past the 15 that "%.15g" keeps, so rounding of the shown form is exercised.
    const unsigned digits = 1 + random() % 18;
    // The point goes before digit number point; point 0 adds none, and since d never reaches
    // digits, point equal to digits adds none either. For digits 3 and point 1 the text is one
    // digit, a point and two digits.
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

// All texts go into one list under the same id and name; each item must show the exp as
// GeneralFloat of the value FloatValue reads, however the text was written.
TEST(ListReaders, TheDropDownShowsEachExperienceInTheGeneralFormOfItsValue) {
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

// Texts that are not one well-formed document: an unclosed root, nothing, plain words, two roots,
// text after the root and a wrong end tag. Each read must throw TransportError and leave the
// tables as Filled made them; props and gifts read into separate copies so one failure cannot hide
// the other.
TEST(ListReaders, ATextThatIsNoXmlKeepsTheListsAsTheyWere) {
  for (const std::string text :
       {"<x><y id=\"1\"/>", "", "not xml", "<x/><y/>", "<x/>tail", "<x id=\"1\"></y>"}) {
    SCOPED_TRACE(text);
    GameTables props = Filled();
    EXPECT_THROW(ReadProps(text, props), TransportError);
    EXPECT_TRUE(fuzz::SameProps(props, Filled()));
    GameTables gifts = Filled();
    EXPECT_THROW(ReadGifts(text, gifts), TransportError);
    EXPECT_TRUE(fuzz::SameGifts(gifts, Filled()));
  }
}

}  // namespace
}  // namespace vandri
