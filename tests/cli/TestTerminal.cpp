#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <future>
#include <string>

#include "cli/Terminal.h"

namespace vandri::cli {
namespace {

// A pseudo-terminal: the test types and reads on the master side, the program has the other.
struct PseudoTerminal {
  PseudoTerminal() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
      throw std::runtime_error("pty");
    follower = open(ptsname(master), O_RDWR | O_NOCTTY);
    if (follower < 0) throw std::runtime_error("pts");
  }
  ~PseudoTerminal() { close(master); }
  // Reads what the program wrote until `count` bytes have come.
  std::string Read(std::size_t count) const {
    std::string seen;
    char buffer[4096];
    while (seen.size() < count) {
      const ssize_t n = read(master, buffer, std::min(sizeof buffer, count - seen.size()));
      if (n <= 0) break;
      seen.append(buffer, static_cast<std::size_t>(n));
    }
    return seen;
  }
  // Reads up to and with the next line end.
  std::string ReadLine() const {
    std::string seen;
    char c = 0;
    while (read(master, &c, 1) == 1) {
      seen.push_back(c);
      if (c == '\n') break;
    }
    return seen;
  }
  int master = -1;
  int follower = -1;  // owned by the Terminal under test
};

bool Echoes(int fd) {
  termios mode{};
  tcgetattr(fd, &mode);
  return (mode.c_lflag & ECHO) != 0;
}

TEST(Terminal, EchoIsOffBeforeThePasswordPromptShowsAndOnAgainAfter) {
  PseudoTerminal pty;
  const int follower = pty.follower;
  ASSERT_TRUE(Echoes(follower));
  // A prompt longer than the terminal's buffer keeps the program inside its write until the test
  // has read the first part: the state seen then is the state the prompt was shown in.
  const std::string prompt(64 * 1024, 'P');
  Terminal terminal(follower);
  auto line = std::async(std::launch::async, [&] { return terminal.ReadLine(prompt, false); });
  const std::string first = pty.Read(1024);
  EXPECT_FALSE(Echoes(follower)) << "the prompt began while echo was on";
  pty.Read(prompt.size() - first.size());
  ASSERT_EQ(write(pty.master, "secret9\n", 8), 8);
  EXPECT_EQ(line.get(), "secret9");
  EXPECT_TRUE(Echoes(follower));
  // Only the line end that closes the hidden answer follows the prompt.
  EXPECT_EQ(pty.ReadLine(), "\r\n");
}

}  // namespace
}  // namespace vandri::cli
