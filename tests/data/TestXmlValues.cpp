/*
 * Tests the XML helpers that the page readers build on. These cover reading a whole attribute text
 * as an integer, picking attributes by exact name with AttributeSet, and finding a child element
 * by its name without regard to case.
 */
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>

#include "AnswerPage.h"
#include "ParseXml.h"
#include "core/data/AttributeSet.h"
#include "core/data/XmlValues.h"

namespace vandri {
namespace {

using test::Parse;

// A number is the whole text or 0, however the text is read.
TEST(XmlValues, ANumberIsTheWholeTextOrZero) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  // Leading zeros are read here, unlike in gift id lookup; a plus sign, spaces, trailing letters
  // or a value past int32 all give 0, the same as a missing attribute.
  const struct {
    const char* text;
    std::int32_t value;
  } cases[] = {
      {"12", 12},
      {"-7", -7},
      {"0", 0},
      {"", 0},
      {"-", 0},
      {"1x", 0},
      {" 1", 0},
      {"+1", 0},
      {"007", 7},
      {"123456789", 123456789},
      {"0123456789", 123456789},
      {"2147483647", kMax},
      {"2147483648", 0},
      {"-2147483648", kMin},
      {"99999999999999999999", 0},
      {"12345678901x", 0},
      {"--1", 0},
  };
  for (const auto& [text, value] : cases) {
    const auto doc = Parse(("<e v=\"" + std::string(text) + "\"/>").c_str());
    EXPECT_EQ(IntAttribute(doc.first_child(), "v"), value) << '"' << text << '"';
  }
  EXPECT_EQ(IntAttribute(Parse("<e/>").first_child(), "v"), 0);
  // Int64Attribute reads values too large for int32, such as this 13-digit millisecond stamp.
  EXPECT_EQ(Int64Attribute(Parse("<e v=\"1295485503000\"/>").first_child(), "v"), 1295485503000);
}

// Each name gets the first attribute so called, in whatever order the element has them.
TEST(XmlValues, AnAttributeSetFindsTheFirstOfEachName) {
  static constexpr std::array<std::string_view, 3> kNames = {"id", "slot", "st"};
  // sl, slotx and s do not count as slot, since names must match whole, and the second id="4"
  // loses to the first id.
  const test::AnswerPage page(
      "<e st=\"3\" sl=\"9\" slotx=\"8\" id=\"1\" slot=\"2\" id=\"4\" s=\"5\"/>");
  const AttributeSet<3> values(page.doc.document_element(), kNames);
  EXPECT_STREQ(values[0].value(), "1");
  EXPECT_STREQ(values[1].value(), "2");
  EXPECT_STREQ(values[2].value(), "3");
  EXPECT_EQ(IntValue(values[0]), 1);
  const test::AnswerPage empty("<e/>");
  // A missing name leaves a null attribute, which tests false and reads as 0 through IntValue.
  EXPECT_FALSE(AttributeSet<3>(empty.doc.document_element(), kNames)[1]);
  EXPECT_EQ(IntValue(pugi::xml_attribute()), 0);
}

TEST(XmlValues, ChildrenAreFoundByTheirWholeNameWithoutRegardToCase) {
  // Two children match changebox without regard to case, and the first in document order, n=1, is
  // returned.
  const auto doc = Parse("<r><change/><ChangeBoxes/><cHaNgEbOx n=\"1\"/><changebox n=\"2\"/></r>");
  EXPECT_EQ(IntAttribute(ChildNoCase(doc.first_child(), "changebox"), "n"), 1);
  EXPECT_FALSE(ChildNoCase(doc.first_child(), "chang"));
  EXPECT_THROW(RequiredChild(doc.first_child(), "info"), AnswerError);
}

}  // namespace
}  // namespace vandri
