/*
 * Runs a practice server in a forked child: one pipe carries the child's hello text up to this
 * side, and the other carries nothing and is only a signal, the child serving until it reads
 * end-of-file from it.
 */
#include "ChildServer.h"

#include <sys/wait.h>
#include <unistd.h>

namespace vandri::bench {

std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  return text;
}

ChildServer::ChildServer(const std::function<sim::SimOptions()>& options,
                         const std::function<std::string(sim::SimServer&)>& hello) {
  int up[2], down[2];
  if (pipe(up) != 0 || pipe(down) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    close(up[0]);
    close(down[1]);
    sim::SimServer server(options());
    server.Start();
    const std::string text = hello(server);
    if (write(up[1], text.data(), text.size()) < 0) _exit(1);
    close(up[1]);
    // Serves until the parent closes its side.
    char byte;
    while (read(down[0], &byte, 1) > 0) {
    }
    server.Stop();
    _exit(0);
  }
  close(up[1]);
  close(down[0]);
  toChild_ = down[1];
  if (pid_ > 0) hello_ = ReadAll(up[0]);
  close(up[0]);
}

ChildServer::~ChildServer() {
  // Closing the write end first gives the child end-of-file so it stops its server; waiting before
  // closing would never return.
  if (toChild_ >= 0) close(toChild_);
  if (pid_ > 0) waitpid(pid_, nullptr, 0);
}

}  // namespace vandri::bench
