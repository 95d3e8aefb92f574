/*
 * Tests reading update manifests from XML text, and LocalFileName, which reduces a file URL to a
 * bare name. Manifest wraps element text in an XML declaration and a <soft> root. The cases cover
 * element lookup, version matching, the FileOther flag, local name extraction, the bodies that
 * must raise ManifestError, and the sibling FarmManifest with its FileStatus flag.
 */
#include <gtest/gtest.h>

#include "core/update/UpdateManifest.h"

namespace vandri {
namespace {

std::string Manifest(const std::string& inner) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soft>" + inner + "</soft>";
}

// The elements sit at different depths and in mixed case. Of the two FileOther values, the first
// ("1") decides ShowsOtherSoftware.
TEST(UpdateManifest, ElementsAreFoundAnywhereBelowTheRootWithoutRegardToCase) {
  const UpdateManifest manifest = ReadUpdateManifest(
      Manifest("<a><b><fileVER>1.0.0</fileVER></b></a><FILEURL>QQVandri_1.0.0.zip</FILEURL>"
               "<x><FileOther>1</FileOther><FileOther>0</FileOther></x>"));
  EXPECT_EQ(manifest.fileVer, "1.0.0");
  EXPECT_EQ(manifest.localName, "QQVandri_1.0.0.zip");
  EXPECT_TRUE(manifest.IsCurrent());
  EXPECT_TRUE(manifest.ShowsOtherSoftware());  // the first match wins
}

TEST(UpdateManifest, OnlyTheExactVersionTextIsCurrent) {
  // The version is compared as exact text, so the newer 1.0.1 is not current, and surrounding
  // spaces are not trimmed.
  const std::pair<const char*, bool> cases[] = {
      {"1.0.0", true}, {"1.0.1", false}, {"0.9.9", false}, {"1.0.0 ", false}, {" 1.0.0", false},
  };
  for (const auto& [version, current] : cases) {
    const UpdateManifest manifest =
        ReadUpdateManifest(Manifest(std::string("<FileVer>") + version +
                                    "</FileVer><FileUrl>a.zip</FileUrl><FileOther>0</FileOther>"));
    EXPECT_EQ(manifest.IsCurrent(), current) << '"' << version << '"';
  }
}

TEST(UpdateManifest, FileOtherShowsTheSiblingOnlyForOne) {
  // Only the text "1" counts; an empty value or "yes" reads as false.
  const std::pair<const char*, bool> cases[] = {
      {"1", true}, {"0", false}, {"", false}, {"yes", false}};
  for (const auto& [other, shows] : cases) {
    const UpdateManifest manifest = ReadUpdateManifest(
        Manifest(std::string("<FileVer>1.0.0</FileVer><FileUrl>a.zip</FileUrl><FileOther>") +
                 other + "</FileOther>"));
    EXPECT_EQ(manifest.ShowsOtherSoftware(), shows) << '"' << other << '"';
  }
}

TEST(UpdateManifest, TheLocalNameIsTheLastComponentOfFileUrl) {
  // The name after the last "/" or "\" is kept, so parent steps and absolute paths drop away.
  // "..name" stays as it is because it is a whole name, not a ".." step.
  const std::pair<const char*, const char*> cases[] = {
      {"QQVandri_1.0.1.zip", "QQVandri_1.0.1.zip"},
      {"../QQVandri_1.0.1.zip", "QQVandri_1.0.1.zip"},
      {"a/b/../../c/new.zip", "new.zip"},
      {"/etc/passwd", "passwd"},
      {"..\\..\\win.exe", "win.exe"},
      {"..name", "..name"},
  };
  for (const auto& [url, name] : cases) EXPECT_EQ(LocalFileName(url), name) << url;
}

TEST(UpdateManifest, AManifestThatCannotBeUsedIsUnreadable) {
  // A body is rejected when it is not XML, lacks FileVer or FileOther, or has nothing below the
  // root. It is also rejected when FileUrl yields an empty name, ".." or ".".
  const char* cases[] = {
      "not xml at all",
      "",
      "<soft><FileVer>1.0.0</FileVer><FileUrl>a.zip</FileUrl></soft>",  // no FileOther
      "<soft><FileUrl>a.zip</FileUrl><FileOther>1</FileOther></soft>",  // no FileVer
      "<FileVer>1.0.0</FileVer>",                                       // only the root
      "<soft><FileVer>1.0.0</FileVer><FileUrl></FileUrl><FileOther>1</FileOther></soft>",
      "<soft><FileVer>1.0.0</FileVer><FileUrl>dir/</FileUrl><FileOther>1</FileOther></soft>",
      "<soft><FileVer>1.0.0</FileVer><FileUrl>a/..</FileUrl><FileOther>1</FileOther></soft>",
      "<soft><FileVer>1.0.0</FileVer><FileUrl>.</FileUrl><FileOther>1</FileOther></soft>",
  };
  for (const char* body : cases) {
    EXPECT_THROW(ReadUpdateManifest(body), ManifestError) << body;
  }
}

TEST(UpdateManifest, TheSiblingManifestTellsWhetherItIsReleased) {
  // FarmManifest reads FileStatus in place of FileOther, and "1" means released. Without
  // FileStatus it raises ManifestError.
  const FarmManifest released = ReadFarmManifest(Manifest(
      "<FileVer>2.0.1</FileVer><FileUrl>x/QQFarm.zip</FileUrl><FileStatus>1</FileStatus>"));
  EXPECT_TRUE(released.IsReleased());
  EXPECT_EQ(released.localName, "QQFarm.zip");
  const FarmManifest pending = ReadFarmManifest(
      Manifest("<FileVer>2.0.1</FileVer><FileUrl>QQFarm.zip</FileUrl><FileStatus>0</FileStatus>"));
  EXPECT_FALSE(pending.IsReleased());
  EXPECT_THROW(ReadFarmManifest(Manifest("<FileVer>2</FileVer><FileUrl>a</FileUrl>")),
               ManifestError);
}

}  // namespace
}  // namespace vandri
