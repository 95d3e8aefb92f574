#pragma once

#include <functional>
#include <optional>
#include <string>

namespace vandri::cli {

// The controlling terminal, apart from standard input and output (which may be pipes).
class Terminal {
 public:
  Terminal();
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  bool Available() const { return fd_ >= 0; }
  // Shows `prompt` and reads one line; nothing at end of input, without a terminal, or as soon
  // as `cancelled` answers true (asked a few times a second while the line is awaited).
  std::optional<std::string> ReadLine(const std::string& prompt, bool echo = true,
                                      const std::function<bool()>& cancelled = {});

 private:
  int fd_ = -1;
};

// One line of standard input, without its line end; nothing at end of input.
std::optional<std::string> ReadStdinLine();

}  // namespace vandri::cli
