/*
 * Checks where SecretBox keeps the key that seals remembered password digests in the accounts
 * file: in the MemoryStore when the store answers, and in vd/user.key under the data folder when
 * it does not. A key file found while a working store is present is moved into the store and
 * deleted. The file stays when the store takes keys but gives none back on lookup.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/session/AccountsFile.h"
#include "core/session/AtomicFile.h"
#include "core/session/QQDigest.h"
#include "core/session/SecretBox.h"
#include "support/MemoryStore.h"
#include "support/TempFolder.h"

namespace vandri {
namespace {

TEST(SecretBox, WithAStoreTheKeyNeverReachesTheFolder) {
  TempFolder folder;
  auto store = std::make_shared<MemoryStore>();
  const auto keyFile = folder.path() / "vd" / "user.key";
  AccountsFile accounts(folder.path(), store);
  // Save's last argument is the password; Load gives back its QQPassDigest, so the digest is what
  // gets sealed.
  accounts.Save("10001", true, true, "vandri01");
  EXPECT_FALSE(std::filesystem::exists(keyFile));
  ASSERT_EQ(store->keys.size(), 1u);
  EXPECT_EQ(accounts.Load("10001")->digest, QQPassDigest("vandri01"));
  // The folder alone opens nothing.
  EXPECT_EQ(AccountsFile(folder.path(), std::make_shared<MemoryStore>()).Load("10001")->digest, "");
}

TEST(SecretBox, AKeyFileFromBeforeKeepsWorkingAndMovesIntoTheStore) {
  TempFolder folder;
  const auto keyFile = folder.path() / "vd" / "user.key";
  auto none = std::make_shared<MemoryStore>();
  // With answers set to false the store does not serve, so Save falls back to writing the key
  // file.
  none->answers = false;
  AccountsFile(folder.path(), none).Save("10001", true, true, "vandri01");
  ASSERT_TRUE(std::filesystem::exists(keyFile));  // no store: the file, as before

  auto store = std::make_shared<MemoryStore>();
  EXPECT_EQ(AccountsFile(folder.path(), store).Load("10001")->digest, QQPassDigest("vandri01"));
  EXPECT_FALSE(std::filesystem::exists(keyFile));
  // A fresh AccountsFile reads the key from the store alone, since the file is gone.
  EXPECT_EQ(AccountsFile(folder.path(), store).Load("10001")->digest, QQPassDigest("vandri01"));
}

TEST(SecretBox, AStoreThatDoesNotKeepTheKeyLeavesTheFile) {
  // Takes keys but gives none back, as a locked or failing service may.
  class Forgetful : public MemoryStore {
   public:
    std::optional<std::string> Lookup(const std::string&) override { return std::nullopt; }
  };
  TempFolder folder;
  const auto keyFile = folder.path() / "vd" / "user.key";
  SecretBox first(keyFile);
  // Sealed by a box with no store, so the key exists only in the file; the forgetful store cannot
  // return it, and deleting the file would leave the sealed text unopenable.
  const std::string sealed = first.Seal("secret");
  SecretBox box(keyFile, std::make_shared<Forgetful>());
  EXPECT_EQ(box.Open(sealed), "secret");
  EXPECT_TRUE(std::filesystem::exists(keyFile));
}

}  // namespace
}  // namespace vandri
