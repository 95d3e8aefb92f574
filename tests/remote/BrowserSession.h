#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace vandri {

// A headless Chromium driven over its DevTools pipe (file descriptors 3 and 4 of the browser):
// one page, commands answered in order, events waited for. Every wait is bounded. The browser
// reaches loopback only: every other host name resolves to nothing and any other address goes
// to a proxy that is not there.
class BrowserSession {
 public:
  static constexpr std::chrono::seconds kPatience{30};

  // The browser's executable on PATH, if there is one.
  static std::optional<std::filesystem::path> Find();

  // Starts the browser with a fresh profile in `profile` and opens one blank page; throws
  // std::runtime_error when it does not come up within kPatience.
  BrowserSession(const std::filesystem::path& browser, const std::filesystem::path& profile);
  // Ends the browser it started.
  ~BrowserSession();
  BrowserSession(const BrowserSession&) = delete;
  BrowserSession& operator=(const BrowserSession&) = delete;

  // A command to the page; answers its "result", throws on an error or no answer in time.
  nlohmann::json Page(const std::string& method, nlohmann::json params = nlohmann::json::object());
  // Waits for the page's event `method` (one that came since the last wait counts).
  nlohmann::json WaitForEvent(const std::string& method);
  // Loads `url` and waits until it has loaded.
  void Navigate(const std::string& url);
  // The value of a JavaScript expression in the page.
  nlohmann::json Evaluate(const std::string& expression);

 private:
  nlohmann::json Call(const std::string& method, nlohmann::json params, const std::string& session);
  nlohmann::json Next(std::chrono::steady_clock::time_point deadline);
  // Closes the pipes and ends the browser's whole process group.
  void End();

  pid_t pid_ = -1;
  int toBrowser_ = -1;
  int fromBrowser_ = -1;
  std::string buffer_;
  std::vector<nlohmann::json> events_;
  std::string session_;
  int nextId_ = 1;
};

}  // namespace vandri
