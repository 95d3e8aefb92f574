/*
 * Tests check the remote-settings file round trip: Save writes remote.json with its secrets
 * sealed, and Load reads it back. Both refuse bad content by throwing RemoteSettingsError and
 * leave the file on disk exactly as it was. Refusal messages must name the faulty key or the JSON
 * syntax position, and must never quote a value from the file. Secrets are sealed with a key kept
 * in the store handed to RemoteSettingsFile, or in a remote.key file in the folder when that store
 * does not answer. The last tests follow that key moving from the file into the store, and check
 * that a damaged key file fails both calls.
 */
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "core/remote/RemoteSettings.h"
#include "core/session/AtomicFile.h"
#include "support/MemoryStore.h"
#include "support/TempFolder.h"

namespace vandri {
namespace {

// Fills every kind of setting the file holds (one ntfy entry, one webhook, one mail account with
// two recipients) so a round trip touches each field.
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
  // With no remote.json in the folder, Load returns the defaults instead of throwing.
  RemoteSettings settings = RemoteSettingsFile(folder.path()).Load();
  EXPECT_FALSE(settings.pageEnabled);
  EXPECT_EQ(settings.page.address, "127.0.0.1");
  EXPECT_FALSE(settings.HasChannels());
}

TEST(RemoteSettingsFile, EverythingComesBackAndNoSecretLiesInTheClear) {
  TempFolder folder;
  RemoteSettingsFile file(folder.path());
  file.Save(Sample());
  // The raw bytes are searched so that a password or token written in plain text would fail the
  // test.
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
  // Sample never sets requireTls, so this checks that the untouched value comes back as true.
  EXPECT_TRUE(back.mail[0].requireTls);
  // One ntfy entry, one webhook and one mail account make three channels.
  EXPECT_EQ(MakeNoticeChannels(back).size(), 3u);
}

TEST(RemoteSettingsFile, AHandWrittenPasswordIsReadAsItStands) {
  TempFolder folder;
  RemoteSettingsFile file(folder.path());
  // A password written by hand in plain form is taken as the password itself, and an explicit
  // requireTls false is kept.
  WriteFileAtomically(file.Path(), R"({"mail":[{"url":"smtp://m:587","password":"plain-1",
      "from":"f@x","to":["t@x"],"requireTls":false}]})");
  RemoteSettings settings = file.Load();
  ASSERT_EQ(settings.mail.size(), 1u);
  EXPECT_EQ(settings.mail[0].password, "plain-1");
  EXPECT_FALSE(settings.mail[0].requireTls);
}

// The refusal of a remote.json holding `text`, the folder's name taken out; empty when it
// loads.
std::string RefusalOf(const std::string& text) {
  TempFolder folder;
  RemoteSettingsFile file(folder.path());
  WriteFileAtomically(file.Path(), text);
  try {
    file.Load();
  } catch (const RemoteSettingsError& error) {
    std::string message = error.what();
    // Appending an empty component gives the folder path with a trailing separator. Stripping it
    // leaves "remote.json: …", so the randomly named folder cannot change the message.
    const std::string prefix = (folder.path() / "").string();
    return message.starts_with(prefix) ? message.substr(prefix.size()) : message;
  }
  // An empty result means Load accepted the text.
  return {};
}

TEST(RemoteSettingsFile, AnUnusableFileIsAnErrorThatQuotesNothingFromIt) {
  // Each case hides the marker leak-me-1 in a different unusable file: broken syntax, a string
  // where a list belongs, an object where a list belongs, and a port above 65535.
  const std::pair<const char*, const char*> cases[] = {
      {"broken JSON", R"({"mail":[{"password":"leak-me-1" )"},
      {"a wrong type", R"({"mail":[{"password":"leak-me-1","to":"not-a-list"}]})"},
      {"not a list", R"({"ntfy":{"url":"leak-me-1"}})"},
      {"a port out of range", R"({"page":{"port":70000,"linkHost":"leak-me-1"}})"},
  };
  for (const auto& [name, text] : cases) {
    const std::string message = RefusalOf(text);
    EXPECT_NE(message, "") << name;
    EXPECT_EQ(message.find("leak-me-1"), std::string::npos) << message;
  }
}

// "line L, column C" where the JSON library itself puts the first fault of `text`.
std::string LibraryPlace(const std::string& text) {
  try {
    [[maybe_unused]] const auto parsed = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& error) {
    // A parse_error's message holds "line L, column C: …", so the slice runs from "line " up to
    // the next colon.
    const std::string what = error.what();
    const std::size_t at = what.find("line ");
    return what.substr(at, what.find(':', at) - at);
  }
  // Every text given here is invalid, so this marker makes the expectation fail visibly if one
  // ever parses.
  return "no fault";
}

// A file that is no JSON is refused at the place of its fault, as an editor counts it, and with
// none of its text.
TEST(RemoteSettingsFile, ASyntaxErrorIsRefusedAtItsLineAndColumn) {
  const std::string texts[] = {
      "{\n  \"mail\": [{\"password\": \"leak-me-1\" ]\n}\n",
      "{\"ntfy\": [{\"url\": \"leak-me-1\"}],\n\n   leak-me-2}",
      "{\"page\": {\"linkHost\": \"leak-me-1\xff\"}}",  // no UTF-8
      "",
  };
  for (const std::string& text : texts) {
    // The message is exactly the fixed words plus the library's position, so none of the file's
    // text can appear in it.
    EXPECT_EQ(RefusalOf(text), "remote.json: not valid JSON at " + LibraryPlace(text)) << text;
  }
}

// Each value that cannot be meant is refused with the key's name, never the value, and the file
// is left as it was.
TEST(RemoteSettingsFile, EveryBadValueIsRefusedNamingItsKey) {
  struct Case {
    const char* text;
    const char* key;
    const char* hidden;  // a value of the file the message must not show
  };
  // The port cases include 4294967296 (2^32) and 4294975419, which is 2^32 + 8123 and would become
  // 8123 if cut to 32 bits. Both must be refused, as must a fraction, -1 and a string. Misspelled
  // keys such as enabeld, pgae and passwd are refused under their own names.
  const Case cases[] = {
      {R"({"page":{"port":4294975419}})", "page.port", "4294975419"},
      {R"({"page":{"port":4294967296}})", "page.port", "4294967296"},
      {R"({"page":{"port":8123.9}})", "page.port", "8123.9"},
      {R"({"page":{"port":-1}})", "page.port", "-1"},
      {R"({"page":{"port":"8123"}})", "page.port", "8123"},
      {R"({"page":true})", "page", "true"},
      {R"({"page":{"enabeld":true,"linkHost":"leak-me-1"}})", "page.enabeld", "leak-me-1"},
      {R"({"pgae":{"address":"leak-me-1"}})", "pgae", "leak-me-1"},
      {R"({"page":{"enabled":"yes"}})", "page.enabled", "yes"},
      {R"({"page":{"address":""}})", "page.address", "leak-me-1"},
      {R"({"page":{"address":["leak-me-1"]}})", "page.address", "leak-me-1"},
      {R"({"ntfy":["https://ntfy.example/leak-me-1"]})", "ntfy[0]", "leak-me-1"},
      {R"({"ntfy":[{}]})", "ntfy[0].url", "leak-me-1"},
      {R"({"ntfy":[{"url":"","token":"leak-me-1"}]})", "ntfy[0].url", "leak-me-1"},
      {R"({"ntfy":{"url":"leak-me-1"}})", "ntfy", "leak-me-1"},
      {R"({"ntfy":[{"url":"https://t","token":"aesgcm:00ff"}]})", "ntfy[0].token", "00ff"},
      {R"({"webhooks":[{"url":"https://h","headers":"X-Key: leak-me-1"}]})", "webhooks[0].headers",
       "leak-me-1"},
      {R"({"webhooks":[{"url":"https://h","template":{"t":"leak-me-1"}}]})", "webhooks[0].template",
       "leak-me-1"},
      {R"({"mail":[{"url":"smtp://m","to":"leak-me-1@x"}]})", "mail[0].to", "leak-me-1"},
      {R"({"mail":[{"url":"smtp://m","requireTls":1}]})", "mail[0].requireTls", "leak-me-1"},
      {R"({"mail":[{"url":"smtp://m","passwd":"leak-me-1"}]})", "mail[0].passwd", "leak-me-1"},
  };
  for (const auto& [text, key, hidden] : cases) {
    SCOPED_TRACE(text);
    TempFolder folder;
    // Each case gets a fresh folder and its own MemoryStore, so no key carries over from one case
    // to the next.
    RemoteSettingsFile file(folder.path(), std::make_shared<MemoryStore>());
    WriteFileAtomically(file.Path(), text);
    try {
      file.Load();
      ADD_FAILURE() << "no error";
    } catch (const RemoteSettingsError& error) {
      // The file's own path goes first; its folder's random name may hold any text.
      std::string message = error.what();
      const std::string path = file.Path().string();
      // rfind(path, 0) == 0 is a starts-with test.
      ASSERT_EQ(message.rfind(path, 0), 0u) << message;
      message.erase(0, path.size());
      // The key as a word of its own: "page" is not named by "page.port".
      const std::size_t at = message.find(" " + std::string(key));
      ASSERT_NE(at, std::string::npos) << message;
      const std::size_t after = at + 1 + std::string(key).size();
      // Example: for key "page" in " page.port …", at points to the space and after points to '.',
      // so the check fails.
      EXPECT_TRUE(after == message.size() || message[after] == ' ') << message;
      EXPECT_EQ(message.find(hidden), std::string::npos) << message;
    }
    // A refusing Load must not rewrite or repair the file.
    EXPECT_EQ(ReadWholeFile(file.Path()), text);
  }
}

// Save validates before writing. Each spoiled copy of Sample throws naming its key, and the bytes
// from the earlier good save stay.
TEST(RemoteSettingsFile, SettingsNoFileMayHoldAreNotSavedAndTheFileStaysAsItWas) {
  TempFolder folder;
  RemoteSettingsFile file(folder.path(), std::make_shared<MemoryStore>());
  file.Save(Sample());
  const std::string before = ReadWholeFile(file.Path());
  const std::pair<const char*, std::function<void(RemoteSettings&)>> cases[] = {
      {"page.address", [](RemoteSettings& s) { s.page.address.clear(); }},
      {"page.port", [](RemoteSettings& s) { s.page.port = 70000; }},
      {"ntfy[1].url",
       [](RemoteSettings& s) {
         // Sample holds one ntfy entry, so this URL-less entry sits at index 1.
         s.ntfy.push_back({"", "tk"});
       }},
      {"mail[0].url", [](RemoteSettings& s) { s.mail[0].url.clear(); }},
  };
  for (const auto& [key, spoil] : cases) {
    SCOPED_TRACE(key);
    RemoteSettings settings = Sample();
    spoil(settings);
    try {
      file.Save(settings);
      ADD_FAILURE() << "saved";
    } catch (const RemoteSettingsError& error) {
      EXPECT_NE(std::string(error.what()).find(key), std::string::npos) << error.what();
    }
    EXPECT_EQ(ReadWholeFile(file.Path()), before);
  }
}

TEST(RemoteSettingsFile, AWildcardAddressWithoutALinkHostIsToldWhenSaved) {
  TempFolder folder;
  RemoteSettingsFile file(folder.path(), std::make_shared<MemoryStore>());
  RemoteSettings settings;
  settings.pageEnabled = true;
  // settings.page is replaced on each pass, so every wildcard starts again with an empty link
  // host.
  for (const char* wildcard : {"0.0.0.0", "::"}) {
    settings.page = {wildcard, 8123, ""};
    // A wildcard bind address with no link host is not an error: Save returns a non-empty warning
    // containing this phrase.
    EXPECT_NE(file.Save(settings).find("链接主机名"), std::string::npos) << wildcard;
    settings.page.linkHost = "pc.local";
    EXPECT_EQ(file.Save(settings), "") << wildcard;
  }
  settings.page = {"192.168.1.20", 8123, ""};
  // A concrete address needs no link host, so there is no warning.
  EXPECT_EQ(file.Save(settings), "");
}

// The key of remote.json's secrets lives where the accounts' key lives; the webhook's address
// and header lines are sealed with the rest.
TEST(RemoteSettingsFile, TheSecretsKeyIsInTheStoreAndTheWebhookIsSealed) {
  TempFolder folder;
  auto store = std::make_shared<MemoryStore>();
  RemoteSettingsFile file(folder.path(), store);
  file.Save(Sample());
  // With a store that answers, the key goes there: no remote.key file, and exactly one stored key.
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "remote.key"));
  EXPECT_EQ(store->keys.size(), 1u);
  const std::string stored = ReadWholeFile(file.Path());
  // The webhook's host and header text are missing from the file too, so the whole webhook is
  // sealed, not just the password and token.
  for (const char* secret : {"hook.example", "X-Key", "k1", "tk_secret_token", "p@ss-word-9"}) {
    EXPECT_EQ(stored.find(secret), std::string::npos) << secret;
  }
  const RemoteSettings back = file.Load();
  EXPECT_EQ(back.webhooks.at(0).url, "https://hook.example/a");
  EXPECT_EQ(back.webhooks.at(0).headers, std::vector<std::string>{"X-Key: k1"});

  // Without a store the key file is the fallback, and a store that answers later takes it.
  TempFolder other;
  auto later = std::make_shared<MemoryStore>();
  later->answers = false;
  // With the store not answering, Save falls back to a remote.key file in the folder.
  RemoteSettingsFile(other.path(), later).Save(Sample());
  EXPECT_TRUE(std::filesystem::exists(other.path() / "remote.key"));
  later->answers = true;
  EXPECT_EQ(RemoteSettingsFile(other.path(), later).Load().mail.at(0).password, "p@ss-word-9");
  // Once the store answers, Load still opens the secrets and removes remote.key, so the key has
  // moved into the store.
  EXPECT_FALSE(std::filesystem::exists(other.path() / "remote.key"));
}

TEST(RemoteSettingsFile, ADamagedKeyIsASettingsErrorAndTheFileStaysAsItWas) {
  TempFolder folder;
  auto none = std::make_shared<MemoryStore>();
  none->answers = false;
  RemoteSettingsFile file(folder.path(), none);
  file.Save(Sample());
  const std::string before = ReadWholeFile(file.Path());
  // The key file is overwritten with content too short to be a key.
  WriteFileAtomically(folder.path() / "remote.key", "short");
  EXPECT_THROW(file.Save(Sample()), RemoteSettingsError);
  EXPECT_THROW(file.Load(), RemoteSettingsError);
  // The failed Save left the earlier file untouched.
  EXPECT_EQ(ReadWholeFile(file.Path()), before);
}

}  // namespace
}  // namespace vandri
