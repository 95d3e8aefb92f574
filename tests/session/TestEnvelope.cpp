#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "core/session/GameRequest.h"

namespace vandri {
namespace {

TEST(Envelope, CodeAbsentIsSuccessAndMessagesAreDecoded) {
  const std::tuple<const char*, int, std::string> cases[] = {
      {"<root/>", 0, ""},
      {"<root code=\"0\"><x/></root>", 0, ""},
      {"<root code=\"-1103\"/>", Envelope::kNeedCode, ""},
      {"<root code=\"-1001\" message=\"x\"/>", Envelope::kSessionLost, "x"},
      {"<root code=\"-5\" message=\"&amp;#21345;&amp;amp;1\"/>", -5, "卡&1"},
      {"<root code=\"-5\" message=\"a&amp; b\"/>", -5, ""},  // an "&" that starts no entity
  };
  for (const auto& [xml, code, message] : cases) {
    pugi::xml_document doc;
    LoadAnswer(doc, xml);
    const Envelope envelope = ReadEnvelope(doc);
    EXPECT_EQ(envelope.code, code) << xml;
    EXPECT_EQ(envelope.message, message) << xml;
  }
}

TEST(Envelope, AnAnswerThatIsNoXmlIsATransportFailure) {
  pugi::xml_document doc;
  for (const char* body : {"", "<html><body>502", "just text"}) {
    EXPECT_THROW(LoadAnswer(doc, body), TransportError) << body;
  }
}

}  // namespace
}  // namespace vandri
