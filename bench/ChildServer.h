#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

#include "sim/SimServer.h"

namespace vandri::bench {

// The practice server in a child process, so that the memory this process reports is the
// engines' alone. Everything of the server is made in the child: `options` there, then the
// server, then `hello`, whose text this side reads first (its address, cookies). The server
// ends when this object goes.
class ChildServer {
 public:
  ChildServer(const std::function<sim::SimOptions()>& options,
              const std::function<std::string(sim::SimServer&)>& hello);
  ~ChildServer();
  ChildServer(const ChildServer&) = delete;
  ChildServer& operator=(const ChildServer&) = delete;

  // Empty when the server did not start.
  const std::string& Hello() const { return hello_; }

 private:
  pid_t pid_ = -1;
  int toChild_ = -1;
  std::string hello_;
};

// What `fd` gives until its end.
std::string ReadAll(int fd);

}  // namespace vandri::bench
