#include <gtest/gtest.h>

#include <filesystem>

#include "core/session/AtomicFile.h"
#include "support/TempFolder.h"

namespace vandri {
namespace {

TEST(AtomicFile, WritesReplacesAndLeavesNoTemporaryFile) {
  TempFolder folder;
  const auto path = folder.path() / "a" / "b" / "file.xml";
  WriteFileAtomically(path, "first");
  EXPECT_EQ(ReadWholeFile(path), "first");
  WriteFileAtomically(path, std::string("sec\0ond", 7));
  EXPECT_EQ(ReadWholeFile(path), std::string("sec\0ond", 7));
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(path.parent_path())) {
    ++entries;
  }
  EXPECT_EQ(entries, 1u);
}

TEST(AtomicFile, AFailedWriteKeepsTheOldFile) {
  TempFolder folder;
  const auto path = folder.path() / "file.xml";
  WriteFileAtomically(path, "old");
  // A folder where the file's folder should be: nothing can be created there.
  WriteFileAtomically(folder.path() / "blocker", "x");
  EXPECT_THROW(WriteFileAtomically(folder.path() / "blocker" / "file.xml", "new"), FileError);
  EXPECT_EQ(ReadWholeFile(path), "old");
  EXPECT_THROW(ReadWholeFile(folder.path() / "missing"), FileError);
}

}  // namespace
}  // namespace vandri
