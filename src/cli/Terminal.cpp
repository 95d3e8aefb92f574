#include "cli/Terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>

namespace vandri::cli {
namespace {

constexpr int kCancelCheckMs = 100;

}  // namespace

Terminal::Terminal() : fd_(open("/dev/tty", O_RDWR | O_CLOEXEC)) {}

Terminal::~Terminal() {
  if (fd_ >= 0) close(fd_);
}

std::optional<std::string> Terminal::ReadLine(const std::string& prompt, bool echo,
                                              const std::function<bool()>& cancelled) {
  if (fd_ < 0) return std::nullopt;
  termios saved{};
  const bool quiet = !echo && tcgetattr(fd_, &saved) == 0;
  // Echo goes off before the prompt shows: a password typed ahead of it is never echoed.
  if (quiet) {
    termios silent = saved;
    silent.c_lflag &= static_cast<tcflag_t>(~ECHO);
    tcsetattr(fd_, TCSAFLUSH, &silent);
  }
  std::optional<std::string> result;
  if (write(fd_, prompt.data(), prompt.size()) >= 0) {
    std::string line;
    bool any = false;
    for (;;) {
      if (cancelled && cancelled()) {
        any = false;
        break;
      }
      pollfd ready{fd_, POLLIN, 0};
      const int n = poll(&ready, 1, kCancelCheckMs);
      if (n < 0 && errno != EINTR) break;
      if (n <= 0) continue;
      char c = 0;
      const ssize_t got = read(fd_, &c, 1);
      if (got < 0 && errno == EINTR) continue;
      if (got != 1) break;
      any = true;
      if (c == '\n') break;
      if (c != '\r') line.push_back(c);
    }
    if (any) result = line;
  }
  if (quiet) {
    tcsetattr(fd_, TCSAFLUSH, &saved);
    if (write(fd_, "\n", 1) < 0) return std::nullopt;
  }
  return result;
}

std::optional<std::string> ReadStdinLine() {
  std::string line;
  if (!std::getline(std::cin, line)) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace vandri::cli
