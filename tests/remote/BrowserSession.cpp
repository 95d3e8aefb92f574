/*
 * Starts a headless Chromium as a child in its own process group and talks DevTools JSON with it
 * over two pipes, each message ending in a NUL byte. Every command goes through Call, which writes
 * one message and reads with Next until the answer carrying its id arrives, keeping any event met
 * on the way in events_ for WaitForEvent. The constructor attaches one flattened page session
 * whose id Page adds to each command. The destructor asks the browser to close before End kills
 * its group.
 */
#include "remote/BrowserSession.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace vandri {

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

// Loops because write may take only part of the data; a signal before any byte is retried, and a
// zero or failed write, as when the browser has closed its end, throws.
void WriteAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error("the browser's pipe is closed");
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

std::optional<std::filesystem::path> BrowserSession::Find() {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return std::nullopt;
  std::stringstream folders(path);
  // Splits PATH on ':' and tries both names in each folder before the next; an empty entry yields
  // a name relative to the working directory.
  for (std::string folder; std::getline(folders, folder, ':');) {
    for (const char* name : {"chromium", "chromium-browser"}) {
      std::filesystem::path candidate = std::filesystem::path(folder) / name;
      if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
  }
  return std::nullopt;
}

BrowserSession::BrowserSession(const std::filesystem::path& browser,
                               const std::filesystem::path& profile) {
  int down[2];
  int up[2];
  // O_CLOEXEC closes these original descriptors at exec; the copies dup2 puts on 3 and 4 carry no
  // such flag, so they are the pipes the browser finds open.
  if (pipe2(down, O_CLOEXEC) != 0 || pipe2(up, O_CLOEXEC) != 0) {
    throw std::runtime_error("no pipe for the browser");
  }
  const std::vector<std::string> arguments = {
      browser.string(),
      "--headless=new",
      "--no-sandbox",
      "--remote-debugging-pipe",
      "--user-data-dir=" + profile.string(),
      "--no-first-run",
      "--no-default-browser-check",
      "--disable-gpu",
      // The crash handler forks itself away from the browser's group and outlives it.
      "--disable-crash-reporter",
      "--disable-breakpad",
      "--disable-extensions",
      "--disable-sync",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-default-apps",
      "--disable-domain-reliability",
      "--disable-client-side-phishing-detection",
      "--no-pings",
      "--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1",
      "--proxy-server=127.0.0.1:9",
      "--window-size=420,640",
      "about:blank",
  };
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    setpgid(0, 0);  // the browser's helpers join its group, which ends with it
    // The browser reads its commands on 3 and writes its answers on 4.
    // Out of the way first: either pipe may already sit on 3 or 4.
    int commands = fcntl(down[0], F_DUPFD, 10);
    int answers = fcntl(up[1], F_DUPFD, 10);
    dup2(commands, 3);
    dup2(answers, 4);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // Called from both sides so the group exists before End's kill(-pid_), whichever process runs
  // first.
  setpgid(pid_, pid_);
  // Closing the child's ends here lets read see end of file once the browser exits; a parent copy
  // of up[1] would keep the pipe from ever reporting it.
  close(down[0]);
  close(up[1]);
  toBrowser_ = down[1];
  fromBrowser_ = up[0];

  try {
    // An empty session sends these to the browser itself; flatten makes the page's messages share
    // this pipe, marked with the sessionId kept in session_.
    json created = Call("Target.createTarget", {{"url", "about:blank"}}, "");
    json attached = Call("Target.attachToTarget",
                         {{"targetId", created.at("targetId")}, {"flatten", true}}, "");
    session_ = attached.at("sessionId").get<std::string>();
    Page("Page.enable");
    Page("Runtime.enable");
  } catch (...) {
    // A constructor that throws gets no destructor, so the browser is ended here before the error
    // goes on.
    End();
    throw;
  }
}

// Asked to close, the browser ends its helpers itself and then its end of the pipe; whatever is
// still there after kPatience goes with its process group.
BrowserSession::~BrowserSession() {
  if (pid_ <= 0) return;
  try {
    WriteAll(toBrowser_,
             json{{"id", nextId_++}, {"method", "Browser.close"}}.dump() + std::string(1, '\0'));
    const auto deadline = Clock::now() + kPatience;
    for (;;) {
      // Messages are read and dropped until Next throws, at end of file when the browser has gone
      // or at the deadline.
      Next(deadline);
    }
  } catch (const std::exception&) {
    // the pipe closed (the browser ended) or the time ran out
  }
  End();
}

void BrowserSession::End() {
  close(toBrowser_);
  close(fromBrowser_);
  // A negative pid signals the whole process group, so any helper still alive goes too; waitpid
  // then reaps the browser.
  kill(-pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

json BrowserSession::Next(Clock::time_point deadline) {
  for (;;) {
    std::size_t end = buffer_.find('\0');
    if (end != std::string::npos) {
      json message = json::parse(buffer_.substr(0, end));
      buffer_.erase(0, end + 1);
      return message;
    }
    // Recomputed each turn, so the wait shrinks: with 1500 ms left, a poll returning after 1200 ms
    // leaves 300 ms for the next one, and when none is left it throws.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) throw std::runtime_error("the browser did not answer in time");
    pollfd fd{fromBrowser_, POLLIN, 0};
    int ready = poll(&fd, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    char chunk[65536];
    ssize_t n = read(fromBrowser_, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error("the browser ended");
    buffer_.append(chunk, static_cast<std::size_t>(n));
  }
}

json BrowserSession::Call(const std::string& method, json params, const std::string& session) {
  const int id = nextId_++;
  json message = {{"id", id}, {"method", method}, {"params", std::move(params)}};
  if (!session.empty()) message["sessionId"] = session;
  WriteAll(toBrowser_, message.dump() + std::string(1, '\0'));
  const auto deadline = Clock::now() + kPatience;
  for (;;) {
    json answer = Next(deadline);
    // Messages without an id are events, kept for WaitForEvent rather than lost while waiting.
    if (!answer.contains("id")) {
      events_.push_back(std::move(answer));
      continue;
    }
    if (answer["id"] != id) continue;
    if (answer.contains("error")) {
      throw std::runtime_error(method + ": " + answer["error"].dump());
    }
    return answer.value("result", json::object());
  }
}

json BrowserSession::Page(const std::string& method, json params) {
  return Call(method, std::move(params), session_);
}

json BrowserSession::WaitForEvent(const std::string& method) {
  const auto deadline = Clock::now() + kPatience;
  for (;;) {
    for (auto it = events_.begin(); it != events_.end(); ++it) {
      if ((*it)["method"] == method && it->value("sessionId", "") == session_) {
        json event = std::move(*it);
        // Removes the match and every event before it, so each counts once and older ones cannot
        // satisfy a later wait.
        events_.erase(events_.begin(), it + 1);
        return event;
      }
    }
    events_.push_back(Next(deadline));
  }
}

void BrowserSession::Navigate(const std::string& url) {
  // Clearing first keeps a load event from an earlier page from ending this wait.
  events_.clear();
  Page("Page.navigate", {{"url", url}});
  WaitForEvent("Page.loadEventFired");
}

json BrowserSession::Evaluate(const std::string& expression) {
  json result = Page("Runtime.evaluate", {{"expression", expression}, {"returnByValue", true}});
  if (result.contains("exceptionDetails")) {
    throw std::runtime_error("the page's script failed: " + result["exceptionDetails"].dump());
  }
  // A result with no value, such as undefined, gives a null json.
  return result["result"].value("value", json());
}

}  // namespace vandri
