#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "core/remote/RemoteSettings.h"
#include "core/settings/SettingsFiles.h"
#include "remote/FakeServices.h"
#include "sim/SimServer.h"

namespace vandri::test {

// vandri-cli in a child process; what it shows is read from `output_`.
class ChildProgram {
 public:
  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;
  ~ChildProgram() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (input_ >= 0 && input_ != output_) close(input_);
    if (output_ >= 0) close(output_);
  }
  bool Started() const { return pid_ > 0; }
  void Write(const std::string& text) {
    ASSERT_EQ(write(input_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  // Reads what the child shows until `text` appears; false when the child ends first or within
  // `patience` nothing more comes.
  bool ReadUntil(const std::string& text, std::chrono::milliseconds patience) {
    return ReadUntil([&](const std::string& seen) { return seen.find(text) != std::string::npos; },
                     patience);
  }
  bool ReadUntil(const std::function<bool(const std::string& seen)>& done,
                 std::chrono::milliseconds patience) {
    char buffer[4096];
    while (!done(seen_)) {
      pollfd ready{output_, POLLIN, 0};
      if (poll(&ready, 1, static_cast<int>(patience.count())) <= 0) return false;
      const ssize_t n = read(output_, buffer, sizeof buffer);
      if (n <= 0) return false;
      seen_.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
  }
  // What the child wrote and has not been read yet, once it has ended.
  void ReadRest() {
    ReadUntil([](const std::string&) { return false; }, std::chrono::milliseconds(200));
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
  pid_t Pid() const { return pid_; }

 protected:
  ChildProgram() = default;
  static void Exec(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }

  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  bool reaped_ = false;
  std::string seen_;
};

// On a terminal of its own (a pseudo-terminal), so that its questions are asked as a user at a
// terminal sees them.
class TerminalChild : public ChildProgram {
 public:
  explicit TerminalChild(const std::vector<std::string>& args) {
    pid_ = forkpty(&output_, nullptr, nullptr, nullptr);
    if (pid_ == 0) Exec(args);
    input_ = output_;
  }
};

// As a service or a timer runs it: a session of its own without a terminal, standard input a
// pipe, standard output and error together on another.
class ServiceChild : public ChildProgram {
 public:
  explicit ServiceChild(const std::vector<std::string>& args) {
    int in[2];
    int out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      setsid();
      dup2(in[0], STDIN_FILENO);
      dup2(out[1], STDOUT_FILENO);
      dup2(out[1], STDERR_FILENO);
      close(in[0]);
      close(in[1]);
      close(out[0]);
      close(out[1]);
      Exec(args);
    }
    close(in[0]);
    close(out[1]);
    input_ = in[1];
    output_ = out[0];
  }
  // Ends standard input, as a service's does.
  void CloseInput() {
    close(input_);
    input_ = -1;
  }
};

// The data folder of account `qq` playing against `server`: its hosts and its two card files,
// collecting one set of the practice world (11, with its gift 1).
inline void PrepareAccount(const std::filesystem::path& folder, const sim::SimServer& server,
                           const std::string& qq = "10001") {
  const std::string base = server.BaseUrl();
  std::ofstream(folder / "hosts.json")
      << R"({"loginHost":")" << base << R"(","captchaHost":")" << base << R"(","gameCgiHost":")"
      << base << R"(","staticCatalogueHost":")" << base << R"(","makerApiHost":")" << base
      << R"(","makerAdHost":")" << base << R"(","farmStaticHost":")" << base
      << R"(","imageCacheHost":")" << base << R"("})";
  const SettingsFiles files(folder);
  TCardSet sets = NewCardSet();
  sets.twoSets = false;
  sets.firstTheme = sets.secondTheme = 11;
  sets.firstGift = sets.secondGift = 1;
  files.SaveCardSet(qq, sets);
  files.SaveCardNum(qq, NewCardNum());
}

// remote.json with the answer page on loopback (at `port`, 0: any) and the phone's notices at
// `ntfyUrl` (none when empty): what a service needs before it plays.
inline void WritePageSettings(const std::filesystem::path& folder, const std::string& ntfyUrl = "",
                              int port = 0) {
  RemoteSettings settings;
  settings.pageEnabled = true;
  settings.page.port = port;
  if (!ntfyUrl.empty()) settings.ntfy.push_back({ntfyUrl, ""});
  RemoteSettingsFile(folder).Save(settings);
}

// The link of the `count`-th notice on "/topic", waiting up to 20 s for it; empty without one.
inline std::string PushedLink(FakePushService& push, std::size_t count) {
  push.WaitFor("/topic", count, std::chrono::seconds(20));
  const auto got = push.ReceivedOn("/topic");
  if (got.size() < count) return {};
  const auto click = got[count - 1].headers.find("Click");
  return click == got[count - 1].headers.end() ? std::string() : click->second;
}

// "http://127.0.0.1:PORT/q/..." → PORT.
inline int PortOf(const std::string& link) {
  const std::size_t colon = link.find(':', link.find("//"));
  return colon == std::string::npos ? 0 : std::stoi(link.substr(colon + 1));
}

}  // namespace vandri::test
