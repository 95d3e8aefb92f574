/*
 * A single loopback HTTP server on a free port, run by its own thread, that records every POST and
 * PUT under mutex_ and wakes WaitFor through changed_ after each one.
 */
#pragma once

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vandri {

// An ntfy-style service and a webhook receiver in one loopback server. "/fail" answers 500 and
// "/hang" holds its answer until Release() (or a few seconds); every other path answers 200.
class FakePushService {
 public:
  struct Received {
    std::string method;
    std::string path;
    httplib::Headers headers;
    std::string body;
  };

  FakePushService() {
    auto handler = [this](const httplib::Request& request, httplib::Response& response) {
      {
        std::unique_lock lock(mutex_);
        received_.push_back({request.method, request.path, request.headers, request.body});
        changed_.notify_all();
        if (request.path == "/hang") {
          // wait_for releases mutex_ while it waits, so other requests and WaitFor go on
          // meanwhile; released_ is never reset, so after Release every /hang answers at once.
          changed_.wait_for(lock, std::chrono::seconds(5), [this] { return released_; });
        }
      }
      response.status = request.path == "/fail" ? 500 : 200;
      response.set_content("{}", "application/json");
    };
    server_.Post(".*", handler);
    server_.Put(".*", handler);
    // Binding here makes port_ and Url valid when the constructor returns, before the thread
    // starts listening.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] {
      server_.listen_after_bind();
      ended_ = true;
    });
  }
  ~FakePushService() {
    // Releasing first lets held /hang handlers answer so stop can finish; the loop after it waits
    // until listening has begun or ended, so stop does not come before it.
    Release();
    while (!server_.is_running() && !ended_) std::this_thread::yield();
    server_.stop();
    thread_.join();
  }

  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  std::vector<Received> ReceivedOn(const std::string& path) {
    std::lock_guard lock(mutex_);
    std::vector<Received> out;
    for (const Received& r : received_) {
      if (r.path == path) out.push_back(r);
    }
    return out;
  }
  // Waits until `path` has had `count` requests; false after `patience` without them.
  bool WaitFor(const std::string& path, std::size_t count = 1,
               std::chrono::seconds patience = std::chrono::seconds(5)) {
    std::unique_lock lock(mutex_);
    // Rechecked on each notify and on timeout, counting requests on `path` since the server
    // started.
    return changed_.wait_for(lock, patience, [&] {
      std::size_t seen = 0;
      for (const Received& r : received_) seen += r.path == path ? 1 : 0;
      return seen >= count;
    });
  }
  void Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> ended_{false};
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Received> received_;
  bool released_ = false;
};

}  // namespace vandri
