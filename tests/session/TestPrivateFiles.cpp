/*
 * Checks the modes the session code gives what it writes under the data folder, with UsualUmask
 * holding the process umask at a usual value. Atomic writes create missing parent folders as 0700
 * and the file as 0600, CreatePrivateFile narrows an existing file to 0600 and keeps its contents,
 * and MakePrivateTree walks a tree without following symbolic links and keeps the owner's execute
 * bit.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "core/session/AtomicFile.h"
#include "core/session/PrivateFiles.h"
#include "support/FileModes.h"
#include "support/TempFolder.h"

namespace vandri {
namespace {

// Under the usual umask, what the program makes in the data folder is the user's alone.
TEST(PrivateFiles, WhatASaveMakesIsTheUsersAloneWhateverTheUmask) {
  const UsualUmask umask;
  TempFolder folder;
  const auto file = folder.path() / "card" / "10001" / "card.xml";
  WriteFileAtomically(file, "<CardSet/>");
  EXPECT_EQ(ModeOf(folder.path() / "card"), 0700);
  EXPECT_EQ(ModeOf(folder.path() / "card" / "10001"), 0700);
  EXPECT_EQ(ModeOf(file), 0600);

  const auto fresh = folder.path() / "ledger.sqlite";
  CreatePrivateFile(fresh);
  EXPECT_EQ(ModeOf(fresh), 0600);
  const auto old = folder.path() / "vandri.log";
  std::ofstream(old) << "a line of an older version\n";
  // ofstream leaves the file at 0644 under this umask, so the next step shows CreatePrivateFile
  // narrowing an existing file's mode, not only setting one at creation.
  ASSERT_EQ(ModeOf(old), 0644);
  CreatePrivateFile(old);
  EXPECT_EQ(ModeOf(old), 0600);
  EXPECT_EQ(ReadWholeFile(old), "a line of an older version\n");  // taken back, not emptied
}

TEST(PrivateFiles, ATreeIsTakenBackWithoutFollowingLinksAndTheOwnersBitsStay) {
  const UsualUmask umask;
  TempFolder folder;
  const auto tree = folder.path() / "card";
  std::filesystem::create_directories(tree / "10001");
  std::ofstream(tree / "10001" / "ledger.sqlite") << "x";
  std::ofstream(tree / "10001" / "run.sh") << "x";
  std::filesystem::permissions(tree / "10001" / "run.sh", std::filesystem::perms(0755));
  std::ofstream(folder.path() / "elsewhere.txt") << "x";
  std::filesystem::create_symlink(folder.path() / "elsewhere.txt", tree / "link.txt");

  MakePrivateTree(tree);
  EXPECT_EQ(ModeOf(tree), 0700);
  EXPECT_EQ(ModeOf(tree / "10001"), 0700);
  EXPECT_EQ(ModeOf(tree / "10001" / "ledger.sqlite"), 0600);
  // run.sh was 0755: the group and other bits go, the owner's rwx stays, giving 0700.
  EXPECT_EQ(ModeOf(tree / "10001" / "run.sh"), 0700);
  // The link's target outside the tree keeps 0644, so the walk never reached through the link.
  EXPECT_EQ(ModeOf(folder.path() / "elsewhere.txt"), 0644);
}

}  // namespace
}  // namespace vandri
