/*
 * Tests LoadAnswer, which parses a game answer into a pugixml document, and ReadEnvelope, which
 * reads the root's code and message. A missing code counts as 0, the message is entity-decoded
 * once more after XML's own decoding, and the root's name is ignored unless it is html in any
 * case. Text that is not one well-formed document, with only a BOM, declaration, doctype,
 * comments, processing instructions and whitespace beside the root, throws TransportError.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "core/session/GameRequest.h"

namespace vandri {
namespace {

// The game promises no name for the answer's root: every name reads alike.
TEST(Envelope, CodeAbsentIsSuccessAndMessagesAreDecodedUnderAnyRoot) {
  // '@' stands for the root's name.
  const std::tuple<const char*, int, std::string> cases[] = {
      {"<@/>", 0, ""},
      {"<?xml version=\"1.0\"?>\n<@ code=\"0\"><x/></@>\n", 0, ""},
      {"<@ code=\"-1103\"/>", Envelope::kNeedCode, ""},
      {"<@ code='-1001' message='x'/>", Envelope::kSessionLost, "x"},
      {"<@ message=\"x\" code=\"-1001\"/>", Envelope::kSessionLost, "x"},
      {"<@ code=\"-5\" message=\"&amp;#21345;&amp;amp;1\"/>", -5, "卡&1"},
      {"<@ code=\"-5\" message=\"a&amp; b\"/>", -5, "a& b"},  // an "&" that starts no entity
  };
  // "htmlx" and "xhtml" show that only the exact name html is refused.
  for (const std::string root : {"QQHOME", "root", "Answer", "qqhome", "htmlx", "xhtml"}) {
    for (const auto& [pattern, code, message] : cases) {
      std::string xml;
      for (const char* c = pattern; *c != '\0'; ++c) *c == '@' ? xml += root : xml += *c;
      pugi::xml_document doc;
      LoadAnswer(doc, xml);
      // Decoding happens twice, by the parser and by DecodeEntities, so "&amp;#21345;" becomes a
      // character while "a&amp; b" keeps its bare ampersand.
      const Envelope envelope = ReadEnvelope(doc);
      EXPECT_EQ(envelope.code, code) << xml;
      EXPECT_EQ(envelope.message, message) << xml;
    }
  }
}

TEST(Envelope, AnAnswerThatIsNoXmlIsATransportFailure) {
  pugi::xml_document doc;
  for (const char* body : {"", "<html><body>502", "just text"}) {
    // Empty text, unclosed HTML and plain text already fail at parsing.
    EXPECT_THROW(LoadAnswer(doc, body), TransportError) << body;
  }
}

TEST(Envelope, TextThatIsNotOneDocumentIsATransportFailure) {
  for (const char* body :
       {"<a/><b/>", "<QQHOME code=\"0\"/>xyz", "xyz<QQHOME/>", "<QQHOME/><![CDATA[x]]>",
        "<QQHOME/><!DOCTYPE x>", "<QQHOME/><?xml version=\"1.0\"?>",
        "<QQHOME><?xml version=\"1.0\"?></QQHOME>", "<!-- only a comment -->"}) {
    pugi::xml_document doc;
    EXPECT_THROW(LoadAnswer(doc, body), TransportError) << body;
  }
  // What may stand beside the root of one document still may.
  pugi::xml_document doc;
  EXPECT_NO_THROW(
      LoadAnswer(doc,
                 "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?><!DOCTYPE QQHOME>"
                 "<!-- c --><QQHOME code=\"-5\"/><?pi x?>\r\n"));
  EXPECT_EQ(ReadEnvelope(doc).code, -5);
}

TEST(Envelope, AnHtmlPageInAnyCaseIsATransportFailure) {
  for (const char* body : {"<html><body>Error</body></html>", "<HTML code=\"0\"/>",
                           "<!DOCTYPE html><Html><head/></Html>"}) {
    pugi::xml_document doc;
    LoadAnswer(doc, body);  // well-formed: catalogues and other files read it
    // The html check belongs to ReadEnvelope, not to LoadAnswer.
    EXPECT_THROW(ReadEnvelope(doc), TransportError) << body;
  }
}

}  // namespace
}  // namespace vandri
