#pragma once

#include <gtest/gtest.h>

#include <pugixml.hpp>

namespace vandri::test {

// A document the readers are given, from a text the test spells out; a text that is no XML
// fails the test.
inline pugi::xml_document Parse(const char* xml) {
  pugi::xml_document doc;
  EXPECT_TRUE(doc.load_string(xml)) << xml;
  return doc;
}

}  // namespace vandri::test
