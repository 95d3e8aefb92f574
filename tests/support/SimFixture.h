#pragma once

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "sim/SimServer.h"

namespace vandri::test {

// What one plain HTTP exchange brought back.
struct HttpReply {
  CURLcode result = CURLE_OK;
  long status = 0;
  std::string body;  // decompressed
  std::string contentEncoding;
  std::vector<std::pair<std::string, std::string>> cookies;  // Set-Cookie name/value, in order
  std::string Cookie(const std::string& name) const;
};

// One libcurl request: GET when `body` is empty, else a form POST. Accepts gzip and deflate.
HttpReply Fetch(const std::string& url, const std::string& cookie, const std::string& body = "",
                long timeoutMs = 5000);

// A practice server on a loopback port with a clock the test moves by hand.
class SimFixture : public ::testing::Test {
 protected:
  static constexpr std::int64_t kStart = 1'700'000'000;  // 2023-11-15 06:13:20 Beijing

  void SetUp() override;
  void TearDown() override { server.reset(); }

  std::string Url(const std::string& path) const { return server->BaseUrl() + path; }
  // A game request of account 10001 with a session opened directly; the answer parsed.
  pugi::xml_node Game(const std::string& script, const std::string& body);
  int GameCode(const std::string& script, const std::string& body);
  void Advance(std::int64_t seconds) { nowMs += seconds * 1000; }
  // Reads or changes account 10001 under the server's lock.
  template <class F>
  auto WithPlayer(F&& f) {
    return server->WithWorld([&](sim::World& world) { return f(*world.FindAccount("10001")); });
  }

  std::atomic<std::int64_t> nowMs{kStart * 1000};
  std::unique_ptr<sim::SimServer> server;
  std::string cookie;
  pugi::xml_document answer;
};

}  // namespace vandri::test
