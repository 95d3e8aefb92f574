/*
 * A blocking SMTP responder on a kernel-chosen loopback port, served by one thread that accepts
 * clients one after another and talks to each until QUIT or disconnect. Every line received goes
 * into commands_ and every DATA body into messages_, both under mutex_, and Commands and Messages
 * return copies so tests can read them while the thread runs.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vandri {

// Just enough of a mail server on a loopback socket for one client at a time: greeting, EHLO
// (offering AUTH PLAIN), AUTH, MAIL, RCPT, DATA and QUIT. It keeps every command line and the
// message text of each DATA.
class FakeSmtpServer {
 public:
  FakeSmtpServer() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The zeroed address leaves port 0, so the kernel picks a free port, which getsockname reads
    // back.
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener_, 4);
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~FakeSmtpServer() {
    // Shutting down the listening socket makes the accept blocked in Serve fail, so Serve returns
    // and join can finish; a client still talking holds the join until it disconnects.
    shutdown(listener_, SHUT_RDWR);
    close(listener_);
    thread_.join();
  }

  std::string Url() const { return "smtp://127.0.0.1:" + std::to_string(port_); }
  std::vector<std::string> Commands() {
    std::lock_guard lock(mutex_);
    return commands_;
  }
  std::vector<std::string> Messages() {
    std::lock_guard lock(mutex_);
    return messages_;
  }

 private:
  void Serve() {
    for (;;) {
      int client = accept(listener_, nullptr, nullptr);
      if (client < 0) return;
      Talk(client);
      close(client);
    }
  }

  static void Say(int client, const std::string& line) {
    send(client, line.data(), line.size(), MSG_NOSIGNAL);
  }

  // The next line without its CRLF; false when the client went away.
  bool ReadLine(int client, std::string& buffer, std::string& line) {
    for (;;) {
      // buffer persists between calls because one recv can bring several lines, or part of one.
      std::size_t end = buffer.find("\r\n");
      if (end != std::string::npos) {
        line = buffer.substr(0, end);
        buffer.erase(0, end + 2);
        return true;
      }
      char chunk[4096];
      ssize_t got = recv(client, chunk, sizeof chunk, 0);
      if (got <= 0) return false;
      buffer.append(chunk, static_cast<std::size_t>(got));
    }
  }

  void Talk(int client) {
    std::string buffer;
    std::string line;
    Say(client, "220 fake ESMTP\r\n");
    while (ReadLine(client, buffer, line)) {
      {
        std::lock_guard lock(mutex_);
        commands_.push_back(line);
      }
      // Only the first four characters choose the reply, so "MAIL FROM:<x>" answers as MAIL; a
      // line shorter than four is taken whole.
      std::string verb = line.substr(0, 4);
      if (verb == "EHLO") {
        Say(client, "250-fake\r\n250 AUTH PLAIN\r\n");
      } else if (verb == "AUTH") {
        // A bare "AUTH PLAIN" gets the empty 334 prompt and the credential line read next is
        // joined onto that entry in commands_; any other AUTH line is accepted at once.
        if (line == "AUTH PLAIN") {  // the credentials follow on a line of their own
          Say(client, "334 \r\n");
          if (!ReadLine(client, buffer, line)) return;
          std::lock_guard lock(mutex_);
          commands_.back() += " " + line;
        }
        Say(client, "235 ok\r\n");
      } else if (verb == "MAIL" || verb == "RCPT" || verb == "RSET" || verb == "NOOP") {
        Say(client, "250 ok\r\n");
      } else if (verb == "DATA") {
        Say(client, "354 go on\r\n");
        // Lines up to a lone "." are joined back with CRLF; if the client goes away first, what
        // came so far is still stored.
        std::string message;
        while (ReadLine(client, buffer, line) && line != ".") message += line + "\r\n";
        {
          std::lock_guard lock(mutex_);
          messages_.push_back(message);
        }
        Say(client, "250 queued\r\n");
      } else if (verb == "QUIT") {
        Say(client, "221 bye\r\n");
        return;
      } else {
        Say(client, "502 no\r\n");
      }
    }
  }

  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::string> commands_;
  std::vector<std::string> messages_;
};

}  // namespace vandri
