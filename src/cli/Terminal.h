#pragma once

#include <functional>
#include <optional>
#include <string>

namespace vandri::cli {

// The controlling terminal, apart from standard input and output (which may be pipes).
class Terminal {
 public:
  Terminal();
  // A terminal already open, such as one side of a pseudo-terminal; closed with this object.
  explicit Terminal(int fd) : fd_(fd) {}
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  bool Available() const { return fd_ >= 0; }
  // Shows `prompt` and reads one line; nothing at end of input, without a terminal, or as soon
  // as `cancelled` answers true (asked a few times a second while the line is awaited). Without
  // echo, echo is off before the prompt shows, so that an answer typed at once stays hidden.
  std::optional<std::string> ReadLine(const std::string& prompt, bool echo = true,
                                      const std::function<bool()>& cancelled = {});

 private:
  int fd_ = -1;
};

// One line of standard input, without its line end; nothing at end of input.
std::optional<std::string> ReadStdinLine();

}  // namespace vandri::cli
