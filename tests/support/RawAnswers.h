#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vandri::test {

// A server on a loopback port that answers every request with the same bytes, as they stand,
// and closes the connection: for answers that no HTTP library would write (a bare CR in a
// header line, a broken status line). It keeps the head of every request it read, as it came.
// One connection at a time, on a thread of its own.
class RawAnswers {
 public:
  RawAnswers() {
    listen_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    socklen_t length = sizeof address;
    if (listen_ < 0 || bind(listen_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(listen_, 16) != 0 ||
        getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      throw std::runtime_error("the raw answers cannot listen");
    }
    port_ = ntohs(address.sin_port);
    wake_ = eventfd(0, EFD_CLOEXEC);
    thread_ = std::thread([this] { Serve(); });
  }
  ~RawAnswers() {
    const std::uint64_t one = 1;
    if (write(wake_, &one, sizeof one) < 0) {
      // Only a full counter refuses, and it is written once.
    }
    thread_.join();
    close(wake_);
    close(listen_);
  }
  RawAnswers(const RawAnswers&) = delete;
  RawAnswers& operator=(const RawAnswers&) = delete;

  std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // The bytes of every answer from now on.
  void Answer(std::string bytes) {
    std::lock_guard lock(mutex_);
    answer_ = std::move(bytes);
  }
  // The heads of the requests read since the last call, oldest first.
  std::vector<std::string> TakeHeads() {
    std::lock_guard lock(mutex_);
    return std::exchange(heads_, {});
  }

 private:
  static constexpr int kPatienceMs = 2000;
  static constexpr std::size_t kMaxHead = 64 * 1024;

  void Serve() {
    for (;;) {
      pollfd ready[2] = {{listen_, POLLIN, 0}, {wake_, POLLIN, 0}};
      if (poll(ready, 2, -1) < 0 || ready[1].revents != 0) return;
      const int fd = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      std::string head = ReadHead(fd);
      std::string answer;
      {
        std::lock_guard lock(mutex_);
        heads_.push_back(std::move(head));
        answer = answer_;
      }
      for (std::size_t sent = 0; sent < answer.size();) {
        const ssize_t n = send(fd, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
      }
      shutdown(fd, SHUT_WR);
      close(fd);
    }
  }

  // Up to the blank line that ends the head (a GET has no body), or what came before the client
  // went quiet.
  static std::string ReadHead(int fd) {
    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < kMaxHead) {
      pollfd readable{fd, POLLIN, 0};
      if (poll(&readable, 1, kPatienceMs) <= 0) break;
      const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      head.append(buffer, static_cast<std::size_t>(got));
    }
    return head;
  }

  int listen_ = -1;
  int wake_ = -1;
  int port_ = 0;
  std::mutex mutex_;
  std::string answer_;
  std::vector<std::string> heads_;
  std::thread thread_;
};

}  // namespace vandri::test
