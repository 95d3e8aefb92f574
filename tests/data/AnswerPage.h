#pragma once

#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <string>

#include "core/data/AnswerTree.h"

namespace vandri::test {

// A main page as the engine reads it: straight from its text when the one-pass reading takes
// it, else from its document (a text that is no XML fails the test).
struct AnswerPage {
  explicit AnswerPage(std::string xml) : text(std::move(xml)), scanned(tree.Scan(text)) {
    if (scanned) return;
    EXPECT_TRUE(doc.load_string(text.c_str())) << text;
    tree.Take(doc);
  }
  operator const AnswerTree&() const { return tree; }

  std::string text;  // what a scanned tree's views point into
  pugi::xml_document doc;
  AnswerTree tree;
  bool scanned;
};

}  // namespace vandri::test
