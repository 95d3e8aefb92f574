/*
 * Runs the remote test command on a temporary folder whose remote.json points at a fake push
 * service. It checks the exit status, what is printed, and that the notice reaches the ntfy topic.
 * Missing, channel-less or malformed files give status 1 and a message. It also checks the option
 * parser, which accepts "remote test" and rejects "remote send".
 */
#include <gtest/gtest.h>

#include <sstream>

#include "cli/CliOptions.h"
#include "cli/RemoteFront.h"
#include "core/session/AtomicFile.h"
#include "remote/FakeServices.h"
#include "support/TempFolder.h"

namespace vandri::cli {
namespace {

TEST(RemoteCommand, ATestNoticeGoesOverEveryChannelAndAFailureIsReported) {
  VirtualClock clock(1'700'000'000'000);
  FakePushService push;
  const struct {
    const char* name;
    std::string webhookPath;
    int status;
    std::string output;
  } cases[] = {
      {"all good", "/hook", 0, "sent a test notice over every channel\n"},
      {"a webhook that fails", "/fail", 1, "[系统]远程提醒（webhook）发送失败：HTTP 500\n"},
  };
  // Each case writes its own remote.json in a fresh folder. The failing webhook path still lets
  // the ntfy notice through, but the status is 1 and out names the failure.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    WriteFileAtomically(folder.path() / "remote.json", R"({"ntfy":[{"url":")" + push.Url("/topic") +
                                                           R"("}],"webhooks":[{"url":")" +
                                                           push.Url(c.webhookPath) + R"("}]})");
    std::ostringstream out, messages;
    // The push service is shared by both cases, so only the growth of the topic's notices is
    // counted.
    const std::size_t before = push.ReceivedOn("/topic").size();
    EXPECT_EQ(RemoteTest(folder.path(), clock, out, messages), c.status);
    EXPECT_EQ(out.str(), c.output);
    EXPECT_EQ(push.ReceivedOn("/topic").size(), before + 1);
  }
}

TEST(RemoteCommand, NoChannelOrAnUnusableFileIsAnError) {
  VirtualClock clock(1'700'000'000'000);
  TempFolder folder;
  std::ostringstream out, messages;
  // An empty folder has no remote.json at all. The messages stream is not cleared between the two
  // calls, so each find searches everything written so far.
  EXPECT_EQ(RemoteTest(folder.path(), clock, out, messages), 1);
  EXPECT_NE(messages.str().find("has no notification channel"), std::string::npos);
  WriteFileAtomically(folder.path() / "remote.json", "{not json");
  EXPECT_EQ(RemoteTest(folder.path(), clock, out, messages), 1);
  EXPECT_NE(messages.str().find("remote.json: not valid JSON at line 1, column 3"),
            std::string::npos)
      << messages.str();
  EXPECT_EQ(ParseCliOptions({"remote", "test"}).command, "remote");
  EXPECT_THROW(ParseCliOptions({"remote", "send"}), UsageError);
}

}  // namespace
}  // namespace vandri::cli
