/*
 * Tests check AccountsFile, which keeps accounts in vd/user.xml under the given folder. Save
 * records whether an account is listed, whether its password is remembered, and a password digest
 * sealed with a key in vd/user.key; Load and ListedAccounts read these back. Anything that is not
 * a QQ number, and any malformed file, makes all three calls throw AccountsError without changing
 * the file. SaveSettingAsideDamaged copies a damaged file to a timestamped name and then saves
 * into a new one.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/session/AccountsFile.h"
#include "core/session/AtomicFile.h"
#include "core/session/QQDigest.h"
#include "support/TempFolder.h"

namespace vandri {
namespace {

TEST(AccountsFile, RemembersADigestSealedAndForgetsItOnRequest) {
  TempFolder folder;
  AccountsFile accounts(folder.path());
  accounts.Save("10001", true, true, "vandri01");
  const std::string file = ReadWholeFile(accounts.Path());
  const std::string digest = QQPassDigest("vandri01");
  // The expected digest comes from QQPassDigest; since it is missing from the raw file, it must be
  // stored sealed.
  EXPECT_EQ(file.find(digest), std::string::npos) << "the digest must not be stored in the clear";
  EXPECT_NE(file.find("passsave=\"1\""), std::string::npos);
  auto saved = accounts.Load("10001");
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->digest, digest);
  EXPECT_EQ(saved->listed, true);

  struct stat info {};
  ASSERT_EQ(stat((folder.path() / "vd" / "user.key").c_str(), &info), 0);
  // The key file is readable and writable by its owner only.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // Remembered digest used again: the field holds 32 characters and is taken as it stands.
  accounts.Save("10001", true, true, digest);
  EXPECT_EQ(accounts.Load("10001")->digest, digest);

  // With remember off, the digest attribute stays but is emptied, and an account that is not
  // listed drops out of ListedAccounts.
  accounts.Save("10001", false, false, digest);
  saved = accounts.Load("10001");
  EXPECT_EQ(saved->digest, "");  // present but empty
  EXPECT_EQ(saved->rememberPassword, false);
  EXPECT_TRUE(accounts.ListedAccounts().empty());
}

TEST(AccountsFile, ANewAccountWithoutPasswordGetsNeitherAttribute) {
  TempFolder folder;
  AccountsFile accounts(folder.path());
  accounts.Save("10002", true, false, "secret9");
  const std::string file = ReadWholeFile(accounts.Path());
  EXPECT_EQ(
      file,
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><users><u10002 qq=\"10002\" user=\"1\"/></users>");
  // A new account saved without remember has no digest at all (nullopt), unlike the empty string
  // kept above for a forgotten one.
  EXPECT_FALSE(accounts.Load("10002")->digest.has_value());
  EXPECT_FALSE(accounts.Load("99999").has_value());
}

TEST(AccountsFile, ANumberThatIsNotOneNamesNoElement) {
  TempFolder folder;
  AccountsFile accounts(folder.path());
  accounts.Save("10001", true, false, "vandri01");
  const std::string before = ReadWholeFile(accounts.Path());
  // Each number would add a path part, letters, too many digits or an extra attribute; all are
  // refused before the file is touched.
  for (const char* qq : {"ab12345/..", "abc12345", "123456789012345", "10001 x=\"1\""}) {
    EXPECT_THROW(accounts.Save(qq, true, false, "vandri01"), AccountsError) << qq;
    EXPECT_THROW(accounts.Load(qq), AccountsError) << qq;
  }
  EXPECT_EQ(ReadWholeFile(accounts.Path()), before);
  EXPECT_EQ(accounts.ListedAccounts(), (std::vector<std::string>{"10001"}));
}

TEST(AccountsFile, ReadsOldUnprotectedDigestsAndAnyCaseOfTheFolder) {
  TempFolder folder;
  WriteFileAtomically(
      folder.path() / "Vd" / "user.xml",
      "<users><u10003 qq=\"10003\" user=\"1\" pass=\"8f354f270114bc87029306db6b405e63\" "
      "passsave=\"1\"/><u10004 qq=\"10004\" user=\"1\"/><u10005 qq=\"10005\" user=\"0\"/></users>");
  AccountsFile accounts(folder.path());
  // user="0" keeps 10005 off the list, and the folder is found although its name is capitalised.
  EXPECT_EQ(accounts.ListedAccounts(), (std::vector<std::string>{"10003", "10004"}));
  // A 32-character digest stored unsealed is read as it stands and returned in upper case.
  EXPECT_EQ(accounts.Load("10003")->digest, "8F354F270114BC87029306DB6B405E63");
}

TEST(AccountsFile, AMalformedFileIsAnErrorAndStaysAsItWas) {
  TempFolder folder;
  const auto path = folder.path() / "vd" / "user.xml";
  WriteFileAtomically(path, "<users><u1");
  AccountsFile accounts(folder.path());
  EXPECT_THROW(accounts.ListedAccounts(), AccountsError);
  EXPECT_THROW(accounts.Load("10001"), AccountsError);
  // A malformed file is not overwritten by Save; the caller must choose SaveSettingAsideDamaged.
  EXPECT_THROW(accounts.Save("10001", true, true, "vandri01"), AccountsError);
  EXPECT_EQ(ReadWholeFile(path), "<users><u1");
}

TEST(AccountsFile, ADigestSealedUnderAnotherKeyIsForgotten) {
  TempFolder first, second;
  AccountsFile(first.path()).Save("10001", true, true, "vandri01");
  std::filesystem::create_directories(second.path() / "vd");
  std::filesystem::copy_file(first.path() / "vd" / "user.xml", second.path() / "vd" / "user.xml");
  AccountsFile(second.path()).Save("10009", true, true, "other1");  // makes a different key
  // The second folder's new key cannot open the copied digest, so Load gives an empty digest
  // instead of an error.
  EXPECT_EQ(AccountsFile(second.path()).Load("10001")->digest, "");
}

TEST(AccountsFile, ANumberThatIsNoQQNumberIsNotWritten) {
  TempFolder folder;
  AccountsFile accounts(folder.path());
  // Too short (4 digits), too long (12), empty, or carrying extra text: none of these creates the
  // file.
  for (const char* qq : {"10001&u=20002", "abc12345", "1234", "123456789012", ""}) {
    EXPECT_THROW(accounts.Save(qq, true, false, "secret9"), AccountsError) << qq;
  }
  EXPECT_FALSE(std::filesystem::exists(accounts.Path()));
  accounts.Save("10001", true, false, "secret9");
  EXPECT_EQ(accounts.ListedAccounts(), (std::vector<std::string>{"10001"}));
}

TEST(AccountsFile, ADamagedFileIsSetAsideSoThatLaterSavesGoOn) {
  TempFolder folder;
  const auto path = folder.path() / "vd" / "user.xml";
  WriteFileAtomically(path, "<users><u10001&u=2");
  AccountsFile accounts(folder.path());
  const std::int64_t now = 1'700'000'000;  // 2023-11-14 22:13:20 UTC
  const auto aside = accounts.SaveSettingAsideDamaged("10002", true, false, "secret9", now);
  ASSERT_TRUE(aside);
  // The suffix is the given time in UTC, written as year-month-day, a dash, then
  // hour-minute-second.
  EXPECT_EQ(*aside, folder.path() / "vd" / "user.xml.damaged-20231114-221320");
  EXPECT_EQ(ReadWholeFile(*aside), "<users><u10001&u=2");
  // The new file holds only the account saved after the damaged one was set aside.
  EXPECT_EQ(accounts.ListedAccounts(), (std::vector<std::string>{"10002"}));

  // A sound file is saved into as before, and a second damaged one in the same second gets a
  // place of its own.
  EXPECT_FALSE(accounts.SaveSettingAsideDamaged("10003", true, false, "secret9", now));
  EXPECT_EQ(accounts.ListedAccounts(), (std::vector<std::string>{"10002", "10003"}));
  WriteFileAtomically(path, "<broken");
  // The same-second name is already taken, so "-2" is appended.
  EXPECT_EQ(accounts.SaveSettingAsideDamaged("10004", true, false, "secret9", now),
            folder.path() / "vd" / "user.xml.damaged-20231114-221320-2");
}

}  // namespace
}  // namespace vandri
