/*
 * Reads answers from the controlling terminal, which it opens itself and keeps open for the
 * object's life, and reads lines from standard input. When echo is off, echo stays off from before
 * the prompt until after the answer.
 */
#include "cli/Terminal.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <iostream>

namespace vandri::cli {

Terminal::Terminal() : fd_(open("/dev/tty", O_RDWR | O_CLOEXEC)) {}

Terminal::~Terminal() {
  if (fd_ >= 0) close(fd_);
}

std::optional<std::string> Terminal::ReadLine(const std::string& prompt, bool echo) {
  if (fd_ < 0) return std::nullopt;
  termios saved{};
  // Echo is turned off only when the current settings can be read; if tcgetattr fails, the line is
  // read with echo on.
  const bool quiet = !echo && tcgetattr(fd_, &saved) == 0;
  if (quiet) {
    termios silent = saved;
    silent.c_lflag &= static_cast<tcflag_t>(~ECHO);
    // TCSAFLUSH also throws away input typed but not yet read.
    tcsetattr(fd_, TCSAFLUSH, &silent);
  }
  if (write(fd_, prompt.data(), prompt.size()) < 0) {
    // Echo is turned back on before giving up, so a failed prompt never leaves the terminal
    // silent.
    if (quiet) tcsetattr(fd_, TCSAFLUSH, &saved);
    return std::nullopt;
  }
  std::string line;
  char c = 0;
  bool any = false;
  // Reads byte by byte until a newline, end of input or an error. A '\r' is dropped wherever it
  // appears.
  while (read(fd_, &c, 1) == 1) {
    any = true;
    if (c == '\n') break;
    if (c != '\r') line.push_back(c);
  }
  if (quiet) {
    tcsetattr(fd_, TCSAFLUSH, &saved);
    // The Enter key was not echoed, so the newline is written here to end the prompt's line.
    if (write(fd_, "\n", 1) < 0) return std::nullopt;
  }
  // A bare Enter gives an empty string, while end of input before any byte gives nothing.
  if (!any) return std::nullopt;
  return line;
}

std::optional<std::string> ReadStdinLine() {
  std::string line;
  if (!std::getline(std::cin, line)) return std::nullopt;
  // Strips the '\r' of a CRLF line end.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace vandri::cli
