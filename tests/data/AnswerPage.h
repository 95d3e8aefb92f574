#pragma once

#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <string>

#include "core/session/GameRequest.h"

namespace vandri::test {

// A main page as the engine reads it: the document every answer is read into (a text that is
// no XML fails the test).
struct AnswerPage {
  explicit AnswerPage(const std::string& xml) { EXPECT_NO_THROW(LoadAnswer(doc, xml)) << xml; }
  operator const pugi::xml_document&() const { return doc; }

  pugi::xml_document doc;
};

}  // namespace vandri::test
