#include <gtest/gtest.h>

#include "core/remote/RemoteSettings.h"
#include "core/session/AtomicFile.h"
#include "support/TempFolder.h"

namespace vandri {
namespace {

RemoteSettings Sample() {
  RemoteSettings settings;
  settings.pageEnabled = true;
  settings.page = {"192.168.1.20", 8765, "pc.local"};
  settings.ntfy = {{"https://ntfy.example/topic-x", "tk_secret_token"}};
  settings.webhooks = {{"https://hook.example/a", R"({"t":"{text}"})", {"X-Key: k1"}}};
  SmtpOptions mail;
  mail.url = "smtps://mail.example:465";
  mail.user = "me";
  mail.password = "p@ss-word-9";
  mail.from = "me@example.com";
  mail.to = {"a@example.com", "b@example.com"};
  settings.mail = {mail};
  return settings;
}

TEST(RemoteSettingsFile, NoFileGivesTheDefaults) {
  TempFolder folder;
  RemoteSettings settings = RemoteSettingsFile(folder.path()).Load();
  EXPECT_FALSE(settings.pageEnabled);
  EXPECT_EQ(settings.page.address, "127.0.0.1");
  EXPECT_FALSE(settings.HasChannels());
}

TEST(RemoteSettingsFile, EverythingComesBackAndNoSecretLiesInTheClear) {
  TempFolder folder;
  RemoteSettingsFile file(folder.path());
  file.Save(Sample());
  std::string stored = ReadWholeFile(file.Path());
  EXPECT_EQ(stored.find("p@ss-word-9"), std::string::npos);
  EXPECT_EQ(stored.find("tk_secret_token"), std::string::npos);

  RemoteSettings back = file.Load();
  EXPECT_TRUE(back.pageEnabled);
  EXPECT_EQ(back.page.address, "192.168.1.20");
  EXPECT_EQ(back.page.port, 8765);
  EXPECT_EQ(back.page.linkHost, "pc.local");
  ASSERT_EQ(back.ntfy.size(), 1u);
  EXPECT_EQ(back.ntfy[0].accessToken, "tk_secret_token");
  ASSERT_EQ(back.webhooks.size(), 1u);
  EXPECT_EQ(back.webhooks[0].bodyTemplate, R"({"t":"{text}"})");
  EXPECT_EQ(back.webhooks[0].headers, std::vector<std::string>{"X-Key: k1"});
  ASSERT_EQ(back.mail.size(), 1u);
  EXPECT_EQ(back.mail[0].password, "p@ss-word-9");
  EXPECT_EQ(back.mail[0].to, (std::vector<std::string>{"a@example.com", "b@example.com"}));
  EXPECT_TRUE(back.mail[0].requireTls);
  EXPECT_EQ(MakeNoticeChannels(back).size(), 3u);
}

TEST(RemoteSettingsFile, AHandWrittenPasswordIsReadAsItStands) {
  TempFolder folder;
  RemoteSettingsFile file(folder.path());
  WriteFileAtomically(file.Path(), R"({"mail":[{"url":"smtp://m:587","password":"plain-1",
      "from":"f@x","to":["t@x"],"requireTls":false}]})");
  RemoteSettings settings = file.Load();
  ASSERT_EQ(settings.mail.size(), 1u);
  EXPECT_EQ(settings.mail[0].password, "plain-1");
  EXPECT_FALSE(settings.mail[0].requireTls);
}

TEST(RemoteSettingsFile, AnUnusableFileIsAnErrorThatQuotesNothingFromIt) {
  const std::pair<const char*, const char*> cases[] = {
      {"broken JSON", R"({"mail":[{"password":"leak-me-1" )"},
      {"a wrong type", R"({"mail":[{"password":"leak-me-1","to":"not-a-list"}]})"},
      {"not a list", R"({"ntfy":{"url":"leak-me-1"}})"},
      {"a port out of range", R"({"page":{"port":70000,"linkHost":"leak-me-1"}})"},
  };
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    TempFolder folder;
    RemoteSettingsFile file(folder.path());
    WriteFileAtomically(file.Path(), text);
    try {
      file.Load();
      ADD_FAILURE() << "no error";
    } catch (const RemoteSettingsError& error) {
      EXPECT_EQ(std::string(error.what()).find("leak-me-1"), std::string::npos) << error.what();
    }
  }
}

}  // namespace
}  // namespace vandri
