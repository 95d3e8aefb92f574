#include <gtest/gtest.h>

#include <fstream>

#include "core/session/AtomicFile.h"
#include "core/session/SmallFile.h"
#include "core/session/TextUtil.h"
#include "support/TempFolder.h"

namespace vandri {
namespace {

std::string RefusalOf(const std::filesystem::path& path, std::size_t limit) {
  try {
    ReadSmallFile(path, limit);
  } catch (const FileError& error) {
    return error.what();
  }
  return {};
}

TEST(SmallFile, UpToItsLimitAFileIsReadWholeAndPastItOrAsAFolderRefusedByName) {
  TempFolder folder;
  const auto full = folder.path() / "full.xml";
  const auto over = folder.path() / "over.xml";
  WriteFileAtomically(full, std::string(1024, 'a'));
  WriteFileAtomically(over, std::string(1025, 'a'));
  std::filesystem::create_directory(folder.path() / "card.xml");

  EXPECT_EQ(ReadSmallFile(full, 1024), std::string(1024, 'a'));
  const std::pair<std::filesystem::path, const char*> refused[] = {
      {over, "more than 1 KB"},
      {folder.path() / "card.xml", "folder"},
      {folder.path() / "missing.xml", "No such file"},
  };
  for (const auto& [path, why] : refused) {
    const std::string message = RefusalOf(path, 1024);
    EXPECT_NE(message.find(path.string()), std::string::npos) << message;
    EXPECT_NE(message.find(why), std::string::npos) << message;
  }
}

// A file whose size says nothing (a device, a pipe) is read no further than one byte past the
// limit: an endless one ends the read all the same.
TEST(SmallFile, AnEndlessFileIsReadOnlyToOnePastTheLimit) {
  const std::string message = RefusalOf("/dev/zero", 4096);
  EXPECT_NE(message.find("more than 4 KB"), std::string::npos) << message;
}

TEST(LineAndColumn, APlaceInATextCountsFromOneAsAnEditorShowsIt) {
  const std::tuple<std::string_view, std::size_t, const char*> cases[] = {
      {"{\"a\" 1}", 6, "line 1, column 6"},
      {"{\n  \"a\": x\n}", 10, "line 2, column 8"},
      {"{\n", 2, "line 2, column 0"},
      {"{", 2, "line 1, column 2"},  // past the end: the end of input
  };
  for (const auto& [text, offset, place] : cases) {
    EXPECT_EQ(LineAndColumn(text, offset), place) << text;
  }
}

}  // namespace
}  // namespace vandri
