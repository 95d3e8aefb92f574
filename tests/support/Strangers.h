#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vandri::test {

// A connection to `port` on 127.0.0.1 from `source`, another loopback address, as a neighbour on
// the same network connects from an address of its own; -1 when it cannot be made. Sends give up
// after a few seconds, so that a test never hangs on a peer that stopped reading.
inline int ConnectFrom(const std::string& source, int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in from{};
  from.sin_family = AF_INET;
  inet_pton(AF_INET, source.c_str(), &from.sin_addr);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<std::uint16_t>(port));
  inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
  const timeval patience{3, 0};
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
  if (bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
      connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Sends all of `bytes`; false once the peer has closed or stopped taking them.
inline bool SendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

// Connections that strangers hold open, closed with this object.
class Strangers {
 public:
  Strangers() = default;
  Strangers(const Strangers&) = delete;
  Strangers& operator=(const Strangers&) = delete;
  ~Strangers() {
    for (int fd : fds_) {
      if (fd >= 0) close(fd);
    }
  }

  // `count` connections from `source` that send nothing; answers how many could be made.
  int Open(const std::string& source, int port, int count) {
    int made = 0;
    for (int i = 0; i < count; ++i) {
      const int fd = ConnectFrom(source, port);
      if (fd < 0) continue;
      fds_.push_back(fd);
      ++made;
    }
    return made;
  }

  // Waits up to `patience` for the page to close any of them, then sends one more byte of a
  // request that never ends on each one still open; answers how many are still open.
  std::size_t Trickle(std::chrono::milliseconds patience) {
    Collect(patience);
    for (int& fd : fds_) {
      if (fd >= 0 && send(fd, "a", 1, MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno != EAGAIN) {
        close(fd);
        fd = -1;
      }
    }
    return StillOpen();
  }

  // The page's end of a connection closed when a read finds the end or an error; answers how
  // many are still open after waiting up to `patience` for that.
  std::size_t Collect(std::chrono::milliseconds patience) {
    std::vector<pollfd> watched;
    for (int fd : fds_) {
      if (fd >= 0) watched.push_back({fd, POLLIN | POLLRDHUP, 0});
    }
    if (watched.empty()) return 0;
    if (poll(watched.data(), watched.size(), static_cast<int>(patience.count())) <= 0) {
      return StillOpen();
    }
    for (const pollfd& ready : watched) {
      if (ready.revents == 0) continue;
      char buffer[4096];
      const ssize_t got = recv(ready.fd, buffer, sizeof buffer, MSG_DONTWAIT);
      if (got > 0) continue;  // an answer; the end comes with a later look
      for (int& fd : fds_) {
        if (fd == ready.fd) {
          close(fd);
          fd = -1;
        }
      }
    }
    return StillOpen();
  }

  // Waits up to `patience` for the page to close every one; answers how many are still open.
  std::size_t WaitAllClosed(std::chrono::milliseconds patience) {
    const auto until = std::chrono::steady_clock::now() + patience;
    std::size_t open = StillOpen();
    while (open > 0 && std::chrono::steady_clock::now() < until) {
      open = Collect(std::chrono::duration_cast<std::chrono::milliseconds>(
          until - std::chrono::steady_clock::now()));
    }
    return open;
  }

  std::size_t StillOpen() const {
    std::size_t open = 0;
    for (int fd : fds_) open += fd >= 0 ? 1 : 0;
    return open;
  }

 private:
  std::vector<int> fds_;
};

// Strangers sending a byte of a never-ending request every `every` on `count` connections from
// 127.0.0.2, from a thread of their own, until the page closes them all or this object goes.
class Tricklers {
 public:
  Tricklers(int port, int count, std::chrono::milliseconds every = std::chrono::milliseconds(300))
      : thread_([this, port, count, every] {
          const int made = strangers_.Open("127.0.0.2", port, count);
          {
            std::lock_guard lock(mutex_);
            opened_ = true;
            open_ = static_cast<std::size_t>(made);
          }
          changed_.notify_all();
          std::unique_lock lock(mutex_);
          while (!stop_) {
            lock.unlock();
            const std::size_t open = strangers_.Trickle(every);
            lock.lock();
            open_ = open;
            if (open == 0) break;
          }
        }) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(5), [this] { return opened_; });
  }
  ~Tricklers() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    thread_.join();
  }
  // How many were open at the last byte sent.
  std::size_t Open() {
    std::lock_guard lock(mutex_);
    return open_;
  }

 private:
  Strangers strangers_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool opened_ = false;
  bool stop_ = false;
  std::size_t open_ = 0;
  std::thread thread_;
};

// The process's resident size, and the most it has been since ResetPeakResidentKb, from /proc.
inline std::size_t ProcessStatusKb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with(field + ":")) return std::stoul(line.substr(field.size() + 1));
  }
  return 0;
}
inline std::size_t ResidentKb() {
  return ProcessStatusKb("VmRSS");
}
inline std::size_t PeakResidentKb() {
  return ProcessStatusKb("VmHWM");
}
// Starts the peak afresh at the present size; false where the kernel does not allow it.
inline bool ResetPeakResidentKb() {
  std::ofstream refs("/proc/self/clear_refs");
  refs << "5";
  refs.flush();
  return static_cast<bool>(refs);
}

}  // namespace vandri::test
