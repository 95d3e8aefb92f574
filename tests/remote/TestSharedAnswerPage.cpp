// One answer page for every account of the program: a desk each, a token per question.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <future>
#include <map>
#include <mutex>

#include "core/remote/RemoteAnswers.h"

namespace vandri {
namespace {

constexpr std::int64_t kStartMs = 1'700'000'000'000;

// What one account's desk received: the engine's commands and the page's lines about it.
struct DeskRecord {
  std::mutex mutex;
  std::vector<EngineCommand> commands;
  std::vector<std::string> lines;
};

class SharedAnswerPage : public ::testing::Test {
 protected:
  SharedAnswerPage() {
    page.Start(AnswerPageOptions{});
    phone = std::make_unique<httplib::Client>("127.0.0.1", page.Port());
  }

  int Desk(const std::string& qq) {
    DeskRecord& record = records[qq];
    return page.AddDesk(
        qq,
        [&record](EngineCommand command) {
          std::lock_guard lock(record.mutex);
          record.commands.push_back(std::move(command));
        },
        [](std::uint64_t) { return std::vector<LogEntry>{}; },
        [&record](const std::string& line) {
          std::lock_guard lock(record.mutex);
          record.lines.push_back(line);
        });
  }
  std::string PathOf(const std::string& link) const {
    return link.substr(("http://127.0.0.1:" + std::to_string(page.Port())).size());
  }
  httplib::Result Get(const std::string& path) { return phone->Get(path.c_str()); }
  httplib::Result Answer(const std::string& path, const std::string& code) {
    return phone->Post((path + "/answer").c_str(), "code=" + code,
                       "application/x-www-form-urlencoded");
  }

  VirtualClock clock{kStartMs};
  std::map<std::string, DeskRecord> records;
  RemoteAnswers page{clock, [](const std::string&) {}};
  std::unique_ptr<httplib::Client> phone;
};

TEST_F(SharedAnswerPage, EachAccountsQuestionHasItsOwnLinkAndItsAnswerGoesToThatAccount) {
  const int first = Desk("10001");
  const int second = Desk("10003");
  // Both engines ask their first question: the same number, two questions.
  const VerificationRequest question{1, "[魔卡]获取主人信息需要输入验证码。", {"pic", "vs=1"}};
  const std::string a = PathOf(page.VerificationNeeded(first, question));
  const std::string b = PathOf(page.VerificationNeeded(second, question));
  ASSERT_NE(a, b);

  for (const auto& [path, qq] : {std::pair{a, "10001"}, {b, "10003"}}) {
    const auto shown = Get(path);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->status, 200);
    EXPECT_NE(shown->body.find("<p id=\"account\">QQ " + std::string(qq) + "</p>"),
              std::string::npos)
        << qq;
  }

  const auto answered = Answer(a, "ABCD");
  ASSERT_TRUE(answered);
  EXPECT_EQ(answered->status, 200);
  ASSERT_EQ(records["10001"].commands.size(), 1u);
  const auto* code = std::get_if<commands::AnswerCode>(&records["10001"].commands[0]);
  ASSERT_NE(code, nullptr);
  EXPECT_EQ(code->code, "ABCD");
  EXPECT_EQ(records["10001"].lines, std::vector<std::string>{"[系统]验证码已从远程应答页面提交。"});
  EXPECT_TRUE(records["10003"].commands.empty());
  EXPECT_TRUE(records["10003"].lines.empty());
  EXPECT_TRUE(page.AwaitsAnswer(second, 1));

  // An account that leaves takes its question along; the other's stays.
  page.RemoveDesk(second);
  EXPECT_EQ(Get(b)->status, 403);
  EXPECT_FALSE(page.AwaitsAnswer(second, 1));
  EXPECT_TRUE(page.AwaitsAnswer(first, 1));  // answered, until its engine closes it
}

// An account leaving while its answer is on the way: RemoveDesk returns only once the answer
// has reached the desk's owner, who may be gone right after.
TEST_F(SharedAnswerPage, ADeskLeavesOnlyOnceTheAnswerOnItsWayHasArrived) {
  std::promise<void> entered;
  std::promise<void> release;
  std::atomic<bool> delivered{false};
  const int desk = page.AddDesk(
      "10001",
      [&](EngineCommand) {
        entered.set_value();
        release.get_future().wait();
        delivered = true;
      },
      [](std::uint64_t) { return std::vector<LogEntry>{}; }, [](const std::string&) {});
  const std::string path =
      PathOf(page.VerificationNeeded(desk, {1, "[魔卡]获取主人信息需要输入验证码。", {"pic", ""}}));
  auto answering = std::async(std::launch::async, [&] {
    httplib::Client other("127.0.0.1", page.Port());
    return other.Post((path + "/answer").c_str(), "code=ABCD", "application/x-www-form-urlencoded");
  });
  entered.get_future().wait();
  auto leaving = std::async(std::launch::async, [&] {
    page.RemoveDesk(desk);
    return delivered.load();
  });
  // The desk is gone from the page before the answer is let through.
  while (page.AwaitsAnswer(desk, 1)) {
  }
  release.set_value();
  EXPECT_TRUE(leaving.get()) << "RemoveDesk returned while the answer was still on its way";
  EXPECT_TRUE(answering.get());
}

}  // namespace
}  // namespace vandri
