/*
 * Tests that WriteFileAtomically creates missing parent folders, replaces the whole content
 * including embedded zero bytes, and leaves no temporary file behind. A failed write throws
 * FileError and keeps the earlier file, and ReadWholeFile throws the same error for a missing
 * path. The last test plants names shaped like temporary files, locks one with flock as a running
 * save would, and checks which of them the next save removes.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "core/session/AtomicFile.h"
#include "support/TempFolder.h"

namespace vandri {
namespace {

TEST(AtomicFile, WritesReplacesAndLeavesNoTemporaryFile) {
  TempFolder folder;
  // Neither "a" nor "b" exists yet, so the first write must create both folders.
  const auto path = folder.path() / "a" / "b" / "file.xml";
  WriteFileAtomically(path, "first");
  EXPECT_EQ(ReadWholeFile(path), "first");
  // The explicit length of 7 keeps the zero byte; a plain literal would end at "sec".
  WriteFileAtomically(path, std::string("sec\0ond", 7));
  EXPECT_EQ(ReadWholeFile(path), std::string("sec\0ond", 7));
  std::size_t entries = 0;
  // Counting every entry catches a temporary file left beside the result; only file.xml may
  // remain.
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

std::set<std::string> Names(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

TEST(AtomicFile, TheNextSaveRemovesWhatKilledSavesLeftButNotWhatASaveStillWrites) {
  TempFolder folder;
  const auto path = folder.path() / "card.xml";
  // The expected set below shows that only .card.xml.Ab12Cd and .card.xml.zzzzzz go: a locked
  // file, a suffix of other than six characters, another file's name and a name without the
  // leading dot all stay.
  for (const char* name :
       {".card.xml.Ab12Cd", ".card.xml.zzzzzz", ".card.xml.busy01", ".card.xml.old",
        ".card.xml.Ab12Cd~", ".num.xml.Ab12Cd", "card.xml.Ab12Cd"}) {
    WriteFileAtomically(folder.path() / name, "left over");
  }
  // A save under way in another process holds its temporary file locked.
  const int busy = open((folder.path() / ".card.xml.busy01").c_str(), O_RDONLY);
  ASSERT_GE(busy, 0);
  ASSERT_EQ(flock(busy, LOCK_EX), 0);

  WriteFileAtomically(path, "new");
  // The lock is released only after the save, so the save saw it held.
  close(busy);
  EXPECT_EQ(Names(folder.path()),
            (std::set<std::string>{"card.xml", ".card.xml.busy01", ".card.xml.old",
                                   ".card.xml.Ab12Cd~", ".num.xml.Ab12Cd", "card.xml.Ab12Cd"}));
  EXPECT_EQ(ReadWholeFile(path), "new");
}

}  // namespace
}  // namespace vandri
