#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <future>

#include "core/settings/SettingsFiles.h"
#include "e2e/EngineHarness.h"

namespace vandri::test {
namespace {

// vandri-cli in a child process on a terminal of its own (a pseudo-terminal), so that its
// questions are asked as a user at a terminal sees them.
class TerminalChild {
 public:
  explicit TerminalChild(const std::vector<std::string>& args) {
    pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
      std::vector<char*> argv;
      for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
  }
  ~TerminalChild() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }
  bool Started() const { return pid_ > 0; }
  void Write(const std::string& text) { ASSERT_EQ(write(master_, text.data(), text.size()), static_cast<ssize_t>(text.size())); }
  // Reads what the child shows until `text` appears; false when the child ends first or within
  // `patience` nothing more comes.
  bool ReadUntil(const std::string& text, std::chrono::milliseconds patience) {
    char buffer[4096];
    while (seen_.find(text) == std::string::npos) {
      pollfd ready{master_, POLLIN, 0};
      if (poll(&ready, 1, static_cast<int>(patience.count())) <= 0) return false;
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) return false;
      seen_.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
  }
  void Signal(int signal) { kill(pid_, signal); }
  // The exit status, or nothing when the child is still running after `patience`.
  std::optional<int> Wait(std::chrono::milliseconds patience) {
    auto status = std::async(std::launch::async, [pid = pid_] {
      int s = 0;
      waitpid(pid, &s, 0);
      return s;
    });
    if (status.wait_for(patience) != std::future_status::ready) {
      kill(pid_, SIGKILL);
      status.wait();
      reaped_ = true;
      return std::nullopt;
    }
    reaped_ = true;
    const int s = status.get();
    return WIFEXITED(s) ? WEXITSTATUS(s) : 128 + WTERMSIG(s);
  }
  const std::string& Seen() const { return seen_; }

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  bool reaped_ = false;
  std::string seen_;
};

class Interrupt : public EngineHarness {};

TEST_F(Interrupt, CtrlCAtTheCodeQuestionEndsTheProgramWithinASecond) {
  const std::string base = server->BaseUrl();
  std::ofstream(folder.path() / "hosts.json")
      << R"({"loginHost":")" << base << R"(","captchaHost":")" << base << R"(","gameCgiHost":")"
      << base << R"(","staticCatalogueHost":")" << base << R"(","makerApiHost":")" << base
      << R"(","makerAdHost":")" << base << R"(","farmStaticHost":")" << base
      << R"(","imageCacheHost":")" << base << R"("})";
  const SettingsFiles files(folder.path());
  files.SaveCardSet("10001", NewCardSet());
  files.SaveCardNum("10001", NewCardNum());
  server->SetVerifyPolicy(sim::VerifyPolicy{1});

  TerminalChild child({VANDRI_CLI_PATH, "--home", folder.path().string(), "run", "10001",
                       "--password-stdin"});
  ASSERT_TRUE(child.Started());
  child.Write("vandri01\n");
  ASSERT_TRUE(child.ReadUntil("验证码（r 换一张）：", std::chrono::seconds(20))) << child.Seen();
  child.Signal(SIGINT);
  const auto status = child.Wait(std::chrono::seconds(1));
  ASSERT_TRUE(status) << "vandri-cli still runs a second after Ctrl-C";
  EXPECT_EQ(*status, 130);
}

}  // namespace
}  // namespace vandri::test
