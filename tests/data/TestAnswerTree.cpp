// The main page read in one pass from its text against the document reader: wherever the
// one-pass reading takes a text, the document of that text gives the same tree, so every reader
// over it gives the same tables and the same failures.
#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <string>
#include <vector>

#include "sim/GameScripts.h"
#include "sim/SimText.h"
#include "sim/SimWorld.h"
#include "core/data/AnswerTree.h"
#include "core/session/GameRequest.h"
#include "fuzz/FuzzData.h"

namespace vandri {
namespace {

constexpr std::int64_t kNow = 1'700'000'000;

// Whether the one-pass reading takes the text; where it does, the document of the same text
// must be read and give the same tree.
bool ScannedAsTheDocumentReads(const std::string& text) {
  AnswerTree scanned;
  if (!scanned.Scan(text)) {
    EXPECT_FALSE(scanned.Root()) << "a declined text leaves the tree empty";
    return false;
  }
  pugi::xml_document doc;
  EXPECT_NO_THROW(LoadAnswer(doc, text)) << text;
  EXPECT_TRUE(scanned == AnswerTree(doc)) << text;
  return true;
}

// The practice server's main pages: every account of several worlds, fresh and hours later
// (stoves done, guests in), the friend stove page and a refusal.
std::vector<std::string> ServedPages() {
  std::vector<std::string> pages;
  for (const std::uint64_t seed : {1u, 7u, 42u}) {
    sim::World world = sim::MakeDemoWorld(seed, kNow);
    for (auto& [qq, account] : world.accounts) {
      for (const std::int64_t later : {0, 3 * 3600, 30 * 3600}) {
        for (const std::string form : {"code=&uin=" + qq, "stoveinfo=1&code=1&opuin=1&uin=" + qq}) {
          const auto page = sim::RunGameScript(world, account, "card_user_mainpage",
                                               sim::FormItems::Parse(form), kNow + later);
          if (page) pages.push_back(*page);
        }
      }
    }
  }
  for (const auto& file : fuzz::FilesIn(fuzz::CorpusFolder("mainpage"))) {
    pages.push_back(fuzz::ReadBytes(file));
  }
  return pages;
}

TEST(AnswerTree, ReadsEveryServedMainPageInOnePassAsTheDocumentReaderDoes) {
  const std::vector<std::string> pages = ServedPages();
  ASSERT_GT(pages.size(), 20u);
  for (const std::string& page : pages) {
    SCOPED_TRACE(page.substr(0, 160));
    EXPECT_TRUE(ScannedAsTheDocumentReads(page));
  }
}

TEST(AnswerTree, OddTextsAreReadAlikeOrLeftToTheDocumentReader) {
  const struct {
    const char* text;
    bool scanned;
  } cases[] = {
      {"<QQHOME code=\"0\"><hello time=\"1\"/></QQHOME>", true},
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QQHOME>\r\n\t<a/>\n</QQHOME>\n", true},
      {"<QQHOME><info><prop id='1' expire=\"2\"/></info></QQHOME>", true},
      {"<QQHOME><user nick=\"&amp;#39764;&lt;&gt;&quot;&apos;\"/></QQHOME>", true},
      {"<QQHOME a = \"1\"  b=\"x'y\" a=\"2\"></QQHOME>", true},
      {"<QQHOME/>", true},
      {"<QQHOME><a></a><b><c><d/></c></b></QQHOME>", true},
      {"<R><hello/></R>", true},
      // Left to the document reader: what it keeps or changes, and what it refuses.
      {"<QQHOME><info>text<prop id=\"1\"/></info></QQHOME>", false},
      {"<QQHOME><info><![CDATA[x]]><prop/></info></QQHOME>", false},
      {"<QQHOME><!-- note --><hello/></QQHOME>", false},
      {"<QQHOME><?pi x?><hello/></QQHOME>", false},
      {"<QQHOME><user nick=\"&#39764;\"/></QQHOME>", false},
      {"<QQHOME><user nick=\"&nbsp;\"/></QQHOME>", false},
      {"<QQHOME><user nick=\"a\tb\"/></QQHOME>", false},
      {"<QQHOME><user nick=\"a\nb\"/></QQHOME>", false},
      {"<QQHOME><user nick=\"a<b\"/></QQHOME>", false},
      {"<QQHOME><a></b></QQHOME>", false},
      {"<QQHOME><a></a ></QQHOME>", false},
      {"<QQHOME><a/>", false},
      {"<QQHOME/><QQHOME/>", false},
      {"<QQHOME/>tail", false},
      {"\xEF\xBB\xBF<QQHOME/>", false},
      {"<!DOCTYPE QQHOME><QQHOME/>", false},
      {"<QQHOME a=\"1\"b=\"2\"/>", false},
      {"<QQHOME><1a/></QQHOME>", false},
      {"<a><b><c><d><e><f><g><h><i><j/></i></h></g></f></e></d></c></b></a>", false},
      {"", false},
      {"not xml", false},
  };
  for (const auto& [text, scanned] : cases) {
    EXPECT_EQ(ScannedAsTheDocumentReads(text), scanned) << text;
  }
  const std::string withNul("<QQHOME a=\"x\0y\"/>", 18);
  EXPECT_FALSE(ScannedAsTheDocumentReads(withNul));
}

// What the readers walk: the first attribute whatever its name, children by name with and
// without regard to case, the first child of any kind.
TEST(AnswerTree, NodesAnswerAsTheDocumentsNodes) {
  const std::string text =
      "<QQHOME><User n=\"x\" id=\"1\" id=\"2\"/><user/><info>t<p/></info></QQHOME>";
  pugi::xml_document doc;
  LoadAnswer(doc, text);
  const AnswerTree tree(doc);
  const AnswerNode root = tree.Root();
  EXPECT_EQ(root.Name(), "QQHOME");
  EXPECT_EQ(root.ChildNoCase("user").Attributes().front().value, "x");
  EXPECT_EQ(root.ChildNoCase("user").Attribute("id"), "1");
  EXPECT_FALSE(root.ChildNoCase("user").Attribute("none"));
  EXPECT_TRUE(root.Child("user").Attributes().empty());
  EXPECT_FALSE(root.Child("USER"));
  EXPECT_FALSE(root.Child("info").FirstChild().IsElement());  // the text comes first
  std::vector<std::string_view> names;
  root.ForEachChildElement([&](const AnswerNode& child) { names.push_back(child.Name()); });
  EXPECT_EQ(names, (std::vector<std::string_view>{"User", "user", "info"}));
}

}  // namespace
}  // namespace vandri
