/*
 * Tests LogFile, which appends text lines to a file, creates its folders and rotates to numbered
 * files by size. The options are given here as a size limit, a number of files and a third field
 * left empty. Files are read whole with ReadWholeFile.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "core/ledger/LogFile.h"
#include "core/session/AtomicFile.h"
#include "support/FileModes.h"
#include "support/TempFolder.h"

namespace vandri::test {
namespace {

std::string Contents(const std::filesystem::path& file) {
  return ReadWholeFile(file);
}

TEST(LogFile, EveryLineAsThePaneShowsItAndTheFileOutlivesARestart) {
  TempFolder folder;
  const auto file = folder.path() / "card" / "10001" / "vandri.log";
  const std::vector<std::string> lines = {
      "2023/11/15 06:13:20 [魔卡]读取卡片信息成功。",
      "2023/11/15 06:13:21 [魔卡]卖出卡片【金牛】成功，增加金币:10。",
      "2023/11/15 06:13:22 {} %v 100% [系统]",  // the line is text, never a pattern
  };
  {
    LogFile log(file, {});
    log.Write(lines[0]);
    log.Write(lines[1]);
  }
  {
    // A second LogFile on the same path appends to the file rather than emptying it.
    LogFile log(file, {});
    log.Write(lines[2]);
  }
  EXPECT_EQ(Contents(file), lines[0] + "\n" + lines[1] + "\n" + lines[2] + "\n");
}

// The current file, each rotated one and their folders are the user's alone, whatever the umask.
TEST(LogFile, EveryFileOfTheLogIsTheUsersAlone) {
  const UsualUmask umask;
  TempFolder folder;
  const auto file = folder.path() / "card" / "10001" / "vandri.log";
  {
    // With 200 bytes and 3 files, forty lines fill all three.
    LogFile log(file, LogFile::Options{200, 3, {}});
    for (int i = 0; i < 40; ++i)
      log.Write("2023/11/15 06:13:20 [魔卡]第" + std::to_string(i) + "行");
  }
  for (const char* name : {"vandri.log", "vandri.1.log", "vandri.2.log"}) {
    EXPECT_EQ(ModeOf(file.parent_path() / name), 0600) << name;
  }
  EXPECT_EQ(ModeOf(file.parent_path()), 0700);
  EXPECT_EQ(ModeOf(folder.path() / "card"), 0700);
}

TEST(LogFile, ItRotatesAtItsSizeAndKeepsItsNumberOfFiles) {
  TempFolder folder;
  const auto file = folder.path() / "vandri.log";
  std::vector<std::string> written;
  {
    LogFile log(file, LogFile::Options{1000, 3, {}});
    for (int i = 0; i < 200; ++i) {
      written.push_back("2023/11/15 06:13:20 [魔卡]第" + std::to_string(i) + "行");
      log.Write(written.back());
    }
  }
  // Oldest first: .2, then .1, then the current file.
  const std::filesystem::path files[] = {folder.path() / "vandri.2.log",
                                         folder.path() / "vandri.1.log", file};
  std::string kept;
  for (const auto& part : files) {
    ASSERT_TRUE(std::filesystem::exists(part)) << part;
    EXPECT_LE(std::filesystem::file_size(part), 1000u) << part;
    kept += Contents(part);
  }
  // Only three files are kept, so no .3 exists.
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "vandri.3.log"));
  // The three files hold the last lines, in order, each whole.
  std::string tail;
  // Builds the longest run of whole final lines that fits in the kept size. Equality means the
  // files hold exactly that run, with no partial line and nothing out of order.
  for (auto line = written.rbegin(); line != written.rend(); ++line) {
    if (tail.size() + line->size() + 1 > kept.size()) break;
    tail.insert(0, *line + "\n");
  }
  EXPECT_EQ(kept, tail);
  // More than 2000 bytes in 1000-byte files means at least two rotations took place.
  EXPECT_GT(kept.size(), 2000u);
}

TEST(LogFile, AFolderThatCannotHoldTheFileIsRefusedAtOnce) {
  TempFolder folder;
  // A regular file named card stands where the folder must go, so the constructor has to throw at
  // once.
  std::ofstream(folder.path() / "card") << "a file where the folder would be";
  EXPECT_THROW(LogFile(folder.path() / "card" / "10001" / "vandri.log", {}), std::runtime_error);
}

}  // namespace
}  // namespace vandri::test
