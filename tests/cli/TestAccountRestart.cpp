// An account of the service (run --all) starting again by itself, on the virtual clock.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/AccountPlay.h"
#include "cli/ChildProgram.h"
#include "core/engine/CatalogueCache.h"
#include "core/remote/AnswerPageHub.h"
#include "core/session/QQDigest.h"
#include "support/EngineHarness.h"

namespace vandri::test {
namespace {

class AccountRestart : public EngineHarness {
 protected:
  // Without a terminal an account plays only with the answer page listening.
  AccountRestart() { WritePageSettings(folder.path()); }

  // 10001 plays one cycle as the service plays it; its exit status.
  int PlayOnce(const std::string& password, bool restart) {
    cli::Terminal terminal;  // tests have none, and 10001 needs no captcha
    cli::SignIn signIn(folder.path(), Channel(), clock, terminal, messages);
    CatalogueCache catalogues;
    AnswerPageHub answerPage(clock);
    std::mutex outputTurn;
    std::atomic<bool> interrupted{false};
    const cli::PlayShared shared{folder.path(), Channel(),   clock,      signIn,
                                 catalogues,    answerPage,  outputTurn, std::optional<int>(1),
                                 false,         interrupted, restart};
    cli::AccountPlay play(shared, "10001", QQPassDigest(password), false);
    play.Start();
    return play.Wait();
  }
  int Requests(const std::string& path) const {
    const auto journal = server->Journal();
    return static_cast<int>(
        std::count_if(journal.begin(), journal.end(),
                      [&](const sim::JournalEntry& e) { return e.path == path; }));
  }
  std::ostringstream messages;
};

// The login service does not answer twice: the account starts again after 30 s, then after
// 60 s, signs in and plays.
TEST_F(AccountRestart, ALoginServiceThatDoesNotAnswerIsTriedAgainAfterGrowingPauses) {
  server->AddFault("/login", sim::Fault{sim::FaultKind::kDrop, 0, "", 0, 2});
  const std::int64_t before = clock.RawUnixMs();
  testing::internal::CaptureStderr();
  EXPECT_EQ(PlayOnce("vandri01", true), 0);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(Requests("/login"), 3);
  EXPECT_GE(clock.RawUnixMs() - before, 90'000);
  const std::size_t first = said.find("vandri-cli: [10001] starts again in 30 s\n");
  ASSERT_NE(first, std::string::npos) << said;
  EXPECT_NE(said.find("vandri-cli: [10001] starts again in 60 s\n", first), std::string::npos)
      << said;
  EXPECT_GT(Requests("/cgi-bin/card_user_mainpage"), 0);
}

// A refused password is not tried again, nor is anything without the restart asked for.
TEST_F(AccountRestart, ARefusalOrAPlayWithoutRestartsStopsAtTheFirstFailure) {
  EXPECT_EQ(PlayOnce("wrong-password", true), 1);
  EXPECT_EQ(Requests("/login"), 1);
  server->AddFault("/login", sim::Fault{sim::FaultKind::kDrop, 0, "", 0, 1});
  EXPECT_EQ(PlayOnce("vandri01", false), 1);
  EXPECT_EQ(Requests("/login"), 2);
}

// A service that never reaches the login gives up after kMostRestarts starts in a row.
TEST_F(AccountRestart, TheRestartsEndAfterTheirNumber) {
  server->AddFault("/login", sim::Fault{sim::FaultKind::kDrop, 0, "", 0, 100});
  EXPECT_EQ(PlayOnce("vandri01", true), 1);
  EXPECT_EQ(Requests("/login"), cli::kMostRestarts + 1);
}

}  // namespace
}  // namespace vandri::test
