// The answer page as an unfriendly neighbour on the same network finds it: strangers on other
// loopback addresses send what they like while the player's phone asks for the page.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/resource.h>

#include <atomic>
#include <functional>

#include "core/remote/RemoteAnswers.h"
#include "support/Strangers.h"

namespace vandri::test {
namespace {

using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;

constexpr std::size_t kAllowedGrowthKb = 16 * 1024;

// A stranger's attack on the page's port; it runs until it has done what it does or `stop` is
// set, and calls `underWay` once it has begun.
using Attack = std::function<void(int port, const std::function<void()>& underWay,
                                  const std::atomic<bool>& stop)>;

void ChunkedPost(int port, const std::function<void()>& underWay, const std::atomic<bool>&) {
  const int fd = ConnectFrom("127.0.0.2", port);
  ASSERT_GE(fd, 0);
  const std::string chunk = "10000\r\n" + std::string(0x10000, 'A') + "\r\n";
  bool open = SendAll(fd,
                      "POST /q/0123456789abcdef0123456789abcdef/answer HTTP/1.1\r\nHost: pc\r\n"
                      "Content-Type: application/x-www-form-urlencoded\r\n"
                      "Transfer-Encoding: chunked\r\n\r\n");
  underWay();
  for (int i = 0; open && i < 1024; ++i) open = SendAll(fd, chunk);  // 64 MB
  close(fd);
}

void ManyHeaderLines(int port, const std::function<void()>& underWay, const std::atomic<bool>&) {
  const int fd = ConnectFrom("127.0.0.2", port);
  ASSERT_GE(fd, 0);
  bool open = SendAll(fd, "GET /q/0123456789abcdef0123456789abcdef HTTP/1.1\r\nHost: pc\r\n");
  underWay();
  const std::string padding(100, 'p');
  for (int i = 0; open && i < 200'000; ++i) {  // 22 MB of header lines
    open = SendAll(fd, "X-Line-" + std::to_string(i) + ": " + padding + "\r\n");
  }
  close(fd);
}

// `count` connections from each of `addresses` loopback addresses, holding them until stopped.
Attack IdleConnections(int count, int addresses) {
  return [count, addresses](int port, const std::function<void()>& underWay,
                            const std::atomic<bool>& stop) {
    Strangers strangers;
    for (int a = 0; a < addresses; ++a) {
      strangers.Open("127.0.0." + std::to_string(2 + a), port, count / addresses);
    }
    underWay();
    while (!stop && strangers.Collect(50ms) > 0) {
    }
  };
}

void TenTricklers(int port, const std::function<void()>& underWay, const std::atomic<bool>& stop) {
  Strangers strangers;
  strangers.Open("127.0.0.2", port, 10);
  strangers.Trickle(0ms);
  underWay();
  while (!stop && strangers.Trickle(300ms) > 0) {
  }
}

// Waits until no more than `held` of the strangers' connections are open, or until the page
// would have closed them for silence; answers how many are open.
std::size_t WaitUntilOpen(Strangers& strangers, std::size_t held) {
  std::size_t open = strangers.StillOpen();
  const auto until = Steady::now() + AnswerServer::kIdleTimeout;
  while (open > held && Steady::now() < until) open = strangers.Collect(50ms);
  return open;
}

class OpenNetwork : public ::testing::Test {
 protected:
  OpenNetwork()
      : page_(
            clock_, [](EngineCommand) {}, [](std::uint64_t) { return std::vector<LogEntry>{}; },
            [](const std::string&) {}) {
    page_.Start(AnswerPageOptions{});
    const std::string link = page_.VerificationNeeded(VerificationRequest{
        1, "[魔卡]获取主人信息需要输入验证码。", {"\xff\xd8picture", "verifysession=1"}});
    path_ = link.substr(link.find("/q/"));
  }

  // The phone's request for the page, from the player's own address, within a second.
  void ExpectThePlayerServed() {
    httplib::Client phone("127.0.0.1", page_.Port());
    phone.set_connection_timeout(1s);
    phone.set_read_timeout(1s);
    phone.set_write_timeout(1s);
    const auto asked = Steady::now();
    auto shown = phone.Get(path_.c_str());
    const auto took = Steady::now() - asked;
    ASSERT_TRUE(shown) << httplib::to_string(shown.error());
    EXPECT_EQ(shown->status, 200);
    EXPECT_LT(took, 1s) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
                        << " ms";
  }

  VirtualClock clock_{1'700'000'000'000};
  RemoteAnswers page_;
  std::string path_;
};

TEST_F(OpenNetwork, ThePlayerIsServedAndTheProgramStaysSmallWhateverStrangersSend) {
  const std::pair<const char*, Attack> attacks[] = {
      {"a 64 MB chunked POST", ChunkedPost},
      {"200 000 header lines", ManyHeaderLines},
      {"200 idle connections from one address", IdleConnections(200, 1)},
      {"200 idle connections from 25 addresses", IdleConnections(200, 25)},
      {"ten trickling connections", TenTricklers},
  };
  const bool peakKnown = ResetPeakResidentKb();
  for (const auto& [name, attack] : attacks) {
    SCOPED_TRACE(name);
    const std::size_t before = ResidentKb();
    ResetPeakResidentKb();
    std::mutex mutex;
    std::condition_variable changed;
    bool begun = false;
    std::atomic<bool> stop{false};
    std::thread stranger([&, attack = attack] {
      attack(
          page_.Port(),
          [&] {
            std::lock_guard lock(mutex);
            begun = true;
            changed.notify_all();
          },
          stop);
      std::lock_guard lock(mutex);
      begun = true;  // an attack that failed to begin ends the wait as well
      changed.notify_all();
    });
    {
      std::unique_lock lock(mutex);
      ASSERT_TRUE(changed.wait_for(lock, 10s, [&] { return begun; }));
    }
    for (int i = 0; i < 3; ++i) ExpectThePlayerServed();
    stop = true;
    stranger.join();
    ExpectThePlayerServed();
    const std::size_t most = peakKnown ? PeakResidentKb() : ResidentKb();
    EXPECT_LT(most, before + kAllowedGrowthKb) << "grew by " << (most - before) << " kB";
  }
}

TEST_F(OpenNetwork, ARequestThatNeverEndsIsClosedAtItsDeadline) {
  Strangers strangers;
  ASSERT_EQ(strangers.Open("127.0.0.3", page_.Port(), 3), 3);
  const auto opened = Steady::now();
  // A byte every 300 ms: the connections are never silent long enough to time out as idle.
  for (int i = 0; i < 40 && strangers.Trickle(300ms) > 0; ++i) {
  }
  EXPECT_EQ(strangers.StillOpen(), 0u);
  const auto took = Steady::now() - opened;
  EXPECT_GE(took, AnswerServer::kRequestDeadline - 500ms);
  EXPECT_LT(took, AnswerServer::kRequestDeadline + 2s);
}

TEST_F(OpenNetwork, ConnectionsPastTheLimitOfOneAddressAreClosedAtOnce) {
  Strangers strangers;
  const int tried = static_cast<int>(AnswerServer::PerAddressLimit()) + 6;
  ASSERT_EQ(strangers.Open("127.0.0.4", page_.Port(), tried), tried);
  // The oldest make room for the newest, well before any held one could time out.
  std::size_t open = strangers.StillOpen();
  for (int i = 0; i < 20 && open > AnswerServer::PerAddressLimit(); ++i) {
    open = strangers.Collect(50ms);
  }
  EXPECT_EQ(open, AnswerServer::PerAddressLimit());
  ExpectThePlayerServed();
}

// Strangers on the phone's own address: the same computer, or the same proxy, tunnel or NAT.
// Each connection past the address's share takes the place of its oldest one waiting for a
// request, and so does the phone's: it is answered while every other stranger's connection is
// still held, so before the first of them could reach the page's own idle time-out.
TEST_F(OpenNetwork, ThePlayerIsServedWhileStrangersHoldConnectionsFromItsOwnAddress) {
  struct Crowd {
    const char* name;
    int connections;
    bool trickling;
  };
  const Crowd crowds[] = {{"200 idle connections", 200, false},
                          {"ten trickling connections", 10, true}};
  const std::size_t share = AnswerServer::PerAddressLimit();
  for (const auto& [name, connections, trickling] : crowds) {
    SCOPED_TRACE(name);
    Strangers strangers;
    ASSERT_EQ(strangers.Open("127.0.0.1", page_.Port(), connections), connections);
    if (trickling) strangers.Trickle(0ms);
    ASSERT_EQ(WaitUntilOpen(strangers, share), share);

    httplib::Client phone("127.0.0.1", page_.Port());
    phone.set_connection_timeout(10s);
    phone.set_read_timeout(10s);
    const auto shown = phone.Get(path_.c_str());
    ASSERT_TRUE(shown) << httplib::to_string(shown.error());
    EXPECT_EQ(shown->status, 200);
    EXPECT_EQ(strangers.Collect(0ms), share - 1);
  }
}

TEST_F(OpenNetwork, StoppingClosesEveryConnectionAtOnce) {
  Strangers idle;
  idle.Open("127.0.0.5", page_.Port(), 4);
  Strangers trickling;
  trickling.Open("127.0.0.6", page_.Port(), 4);
  trickling.Trickle(0ms);
  ExpectThePlayerServed();
  const auto asked = Steady::now();
  page_.Stop();
  EXPECT_LT(Steady::now() - asked, 1s);
  EXPECT_EQ(idle.WaitAllClosed(1s), 0u);
  EXPECT_EQ(trickling.WaitAllClosed(1s), 0u);
}

// The status line of the page's answer to `request`, sent whole from the player's address.
std::string StatusLineOf(int port, const std::string& request) {
  const int fd = ConnectFrom("127.0.0.1", port);
  if (fd < 0) return "no connection";
  SendAll(fd, request);
  const timeval patience{2, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
  std::string answer;
  char buffer[4096];
  ssize_t got = 0;
  while (answer.find("\r\n") == std::string::npos &&
         (got = recv(fd, buffer, sizeof buffer, 0)) > 0) {
    answer.append(buffer, static_cast<std::size_t>(got));
  }
  close(fd);
  return answer.substr(0, answer.find("\r\n"));
}

TEST_F(OpenNetwork, BodiesPastTheLimitAreRefusedHoweverTheyAreFramed) {
  const std::string head = "POST " + path_ +
                           "/answer HTTP/1.1\r\nHost: pc\r\n"
                           "Content-Type: application/x-www-form-urlencoded\r\n";
  const std::string tooLong = "code=" + std::string(AnswerServer::kMaxBody, 'A');
  EXPECT_EQ(StatusLineOf(page_.Port(), head + "Content-Length: " + std::to_string(tooLong.size()) +
                                           "\r\n\r\n" + tooLong),
            "HTTP/1.1 413 Content Too Large");
  // Framed in chunks, even a short body is refused before it is read.
  EXPECT_EQ(StatusLineOf(page_.Port(),
                         head + "Transfer-Encoding: chunked\r\n\r\n9\r\ncode=ABCD\r\n0\r\n\r\n"),
            "HTTP/1.1 411 Length Required");
  // Short header lines are counted as well as their bytes.
  std::string manyLines = "GET " + path_ + " HTTP/1.1\r\nHost: pc\r\n";
  for (std::size_t i = 0; i < AnswerServer::kMaxHeaderLines; ++i) {
    manyLines += "X" + std::to_string(i) + ": 1\r\n";
  }
  EXPECT_EQ(StatusLineOf(page_.Port(), manyLines + "\r\n"),
            "HTTP/1.1 431 Request Header Fields Too Large");
  // None counted against the question, which is still open for a proper answer.
  EXPECT_EQ(StatusLineOf(page_.Port(), head + "Content-Length: 9\r\n\r\ncode=ABCD"),
            "HTTP/1.1 200 OK");
}

// Where the process may open few files, the page takes few of them, so that the engine's own
// requests still find descriptors.
TEST(AnswerServerLimits, FollowTheOpenFileLimit) {
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  const std::pair<rlim_t, std::pair<unsigned, unsigned>> cases[] = {
      {64, {8, 2}},
      {1024, {AnswerServer::kMaxConnections, AnswerServer::kMaxPerAddress}},
  };
  for (const auto& [files, limits] : cases) {
    if (files > saved.rlim_max) continue;
    rlimit lowered = saved;
    lowered.rlim_cur = files;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
    EXPECT_EQ(AnswerServer::ConnectionLimit(), limits.first) << files;
    EXPECT_EQ(AnswerServer::PerAddressLimit(), limits.second) << files;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
  }
}

}  // namespace
}  // namespace vandri::test
