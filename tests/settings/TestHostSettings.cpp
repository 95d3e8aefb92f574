/*
 * Checks how LoadHostSettings reads hosts.json from a data folder. A missing file gives the
 * default HostSettings, a file written by HostSettingsJson reads back equal, and keys left out
 * keep their defaults. Each malformed case must raise a SettingsError naming hosts.json and either
 * the JSON position or the key whose value is refused. The last test checks that a refusal reports
 * only a position, never text taken from the file or the name of an unknown key.
 */
#include <gtest/gtest.h>

#include "core/session/AtomicFile.h"
#include "core/settings/HostSettings.h"
#include "core/settings/SettingsFiles.h"
#include "support/TempFolder.h"

namespace vandri {
namespace {

TEST(HostSettings, AMissingFilePointsAtThePracticeServer) {
  TempFolder folder;
  const HostSettings hosts = LoadHostSettings(folder.path());
  EXPECT_EQ(hosts, HostSettings{});
  // By default both the game CGI host and the image cache host point at the loopback address on
  // port 8780.
  EXPECT_EQ(hosts.gameCgiHost, "http://127.0.0.1:8780");
  EXPECT_EQ(hosts.imageCacheHost, "http://127.0.0.1:8780");
}

TEST(HostSettings, ReadsWhatItWritesAndKeepsDefaultsForKeysLeftOut) {
  TempFolder folder;
  HostSettings custom;
  custom.gameCgiHost = "https://game.example";
  custom.promptAccount = "123";
  custom.makerName = "魔卡作者";
  custom.makerSite = "https://maker.example/vandri/";
  // Every field set here must survive the round trip through HostSettingsJson and back, including
  // the non-ASCII text in makerName.
  WriteFileAtomically(HostSettingsPath(folder.path()), HostSettingsJson(custom));
  EXPECT_EQ(LoadHostSettings(folder.path()), custom);

  // This file has only loginHost, so every other key must keep its default.
  WriteFileAtomically(HostSettingsPath(folder.path()), R"({"loginHost": "http://10.1.2.3:99/"})");
  const HostSettings partial = LoadHostSettings(folder.path());
  EXPECT_EQ(partial.loginHost, "http://10.1.2.3:99");
  EXPECT_EQ(partial.captchaHost, HostSettings{}.captchaHost);
}

TEST(HostSettings, AMalformedFileIsAClearError) {
  const std::pair<const char*, const char*> cases[] = {
      {"{", "not valid JSON at line 1, column 2"},
      {"{\n  \"loginHost\": http://x\n}", "not valid JSON at line 2, column 16"},
      {"[]", "one JSON object"},
      {R"({"gameHost": "http://x"})", "unknown key \"gameHost\""},
      {R"({"gameCgiHost": "ftp://x"})", "gameCgiHost"},
      {R"({"gameCgiHost": "http://x/cgi-bin"})", "gameCgiHost"},
      {R"({"gameCgiHost": 8780})", "gameCgiHost"},
      {R"({"makerEmail": 1})", "makerEmail"},
      {R"({"promptAccount": "12a"})", "promptAccount"},
      // Values that once escaped as a library's own exception.
      {R"({"loginHost":"https://"})", "loginHost"},
      {R"({"loginHost":"http:///"})", "loginHost"},
      {R"({"gameCgiHost":1e999})", "gameCgiHost"},
      {R"({"captchaHost":-1e999})", "captchaHost"},
      {R"({"makerApiHost":null})", "makerApiHost"},
      {R"({"imageCacheHost":"ftp://x"})", "imageCacheHost"},
  };
  TempFolder folder;
  // The same hosts.json is rewritten for each case; a load that returns instead of throwing is
  // recorded as a failure, and the loop goes on.
  for (const auto& [content, mention] : cases) {
    WriteFileAtomically(HostSettingsPath(folder.path()), content);
    try {
      LoadHostSettings(folder.path());
      ADD_FAILURE() << content << ": no error";
    } catch (const SettingsError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find("hosts.json"), std::string::npos) << what;
      EXPECT_NE(what.find(mention), std::string::npos) << what;
    }
  }
}

// hosts.json may be a link to a file of another kind: a refusal names the place of the fault,
// never that file's bytes.
TEST(HostSettings, ARefusalQuotesNothingOfTheFile) {
  TempFolder folder;
  const auto other = folder.path() / "secrets.txt";
  // The raw tab inside the quoted string sits at column 16, where JSON refuses it, and the message
  // must give that position without the text before it.
  WriteFileAtomically(other, "\"hunter2-secret\tmore\"\n");
  std::filesystem::create_symlink(other, HostSettingsPath(folder.path()));
  try {
    LoadHostSettings(folder.path());
    ADD_FAILURE() << "no error";
  } catch (const SettingsError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("not valid JSON at line 1, column 16"), std::string::npos) << what;
    EXPECT_EQ(what.find("hunter2"), std::string::npos) << what;
  }
  std::filesystem::remove(HostSettingsPath(folder.path()));
  // The value overflows, so the load fails on an unknown key, and the message must still not
  // contain that key's digits.
  WriteFileAtomically(HostSettingsPath(folder.path()), R"({"mine-9999":1e999})");
  try {
    LoadHostSettings(folder.path());
    ADD_FAILURE() << "no error";
  } catch (const SettingsError& e) {
    EXPECT_EQ(std::string(e.what()).find("9999"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace vandri
