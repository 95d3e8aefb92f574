#include "core/remote/AnswerServer.h"

#include <microhttpd.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <map>
#include <optional>
#include <stdexcept>
#include <thread>

namespace vandri {

namespace {

using SteadyTime = std::chrono::steady_clock::time_point;

// Connections the kernel completes while the page is busy wait here, costing the program
// nothing; a short queue would drop the phone's connection in a burst of strangers' ones.
constexpr int kListenBacklog = 1024;

std::runtime_error CannotListen(const std::string& address, const std::string& why) {
  return std::runtime_error("the answer page cannot listen on " + address + ": " + why);
}

// A listening socket for `address` and `port`. SO_REUSEPORT lets a page made with new settings
// bind the port while the page it replaces is still closing down.
int ListeningSocket(const std::string& address, int port, bool& ipv6) {
  if (address.empty()) throw CannotListen("\"\"", "no address");
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (int failed = getaddrinfo(address.c_str(), service.c_str(), &hints, &found); failed != 0) {
    throw CannotListen(address, gai_strerror(failed));
  }
  std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> results(found, freeaddrinfo);
  std::string why = "no usable address";
  for (addrinfo* candidate = found; candidate != nullptr; candidate = candidate->ai_next) {
    int fd = socket(candidate->ai_family, candidate->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                    candidate->ai_protocol);
    if (fd < 0) {
      why = std::strerror(errno);
      continue;
    }
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
    if (bind(fd, candidate->ai_addr, candidate->ai_addrlen) == 0 &&
        listen(fd, kListenBacklog) == 0) {
      ipv6 = candidate->ai_family == AF_INET6;
      return fd;
    }
    why = std::strerror(errno);
    close(fd);
  }
  throw CannotListen(address, why);
}

int PortOf(int fd) {
  sockaddr_storage bound{};
  socklen_t length = sizeof bound;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length) != 0) return 0;
  if (bound.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port);
  return ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
}

// The client's address as bytes, the same for an IPv4 client whether it reached an IPv4 socket
// or came mapped into IPv6; empty when the family is neither.
std::string AddressOf(const sockaddr* address) {
  if (address == nullptr) return {};
  if (address->sa_family == AF_INET) {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
    return std::string(reinterpret_cast<const char*>(&v4->sin_addr), sizeof v4->sin_addr);
  }
  if (address->sa_family == AF_INET6) {
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
    const auto* bytes = reinterpret_cast<const char*>(&v6->sin6_addr);
    if (IN6_IS_ADDR_V4MAPPED(&v6->sin6_addr)) return std::string(bytes + 12, 4);
    return std::string(bytes, sizeof v6->sin6_addr);
  }
  return {};
}

// What one request has sent so far; MHD keeps it for us between calls.
struct RequestState {
  std::string body;
};

}  // namespace

std::string PageRequest::Query(const std::string& key) const {
  for (const auto& [name, value] : query) {
    if (name == key) return value;
  }
  return {};
}

// The serving thread with the daemon it runs. Every MHD call and callback happens on that
// thread, so the table of connections needs no lock, and a socket it shuts down cannot have
// been closed and its number reused in the meantime.
class AnswerServer::Loop {
 public:
  Loop(const Handler& handler, const PageReply& refusal, int listenFd, bool ipv6)
      : handler_(handler), refusal_(refusal) {
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0) {
      close(listenFd);
      throw std::runtime_error("the answer page cannot start: " +
                               std::string(std::strerror(errno)));
    }
    limit_ = ConnectionLimit();
    perAddress_ = PerAddressLimit();
    // Room above our own limit for connections already shut down that the daemon has yet to
    // collect; the daemon refuses at once past it. It is given no limit per address: it would
    // count those too, and refuse before MakeRoom could close one of that address's own.
    const unsigned daemonLimit = 2 * limit_;
    daemon_ = MHD_start_daemon(
        MHD_USE_EPOLL | (ipv6 ? MHD_USE_IPv6 : 0), 0, &Loop::Admit, this, &Loop::Access, this,
        MHD_OPTION_LISTEN_SOCKET, listenFd, MHD_OPTION_CONNECTION_LIMIT, daemonLimit,
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, kConnectionMemory, MHD_OPTION_CONNECTION_TIMEOUT,
        static_cast<unsigned>(kIdleTimeout.count()), MHD_OPTION_NOTIFY_CONNECTION,
        &Loop::Connection, this, MHD_OPTION_NOTIFY_COMPLETED, &Loop::Completed, this,
        MHD_OPTION_END);
    if (daemon_ == nullptr) {
      close(listenFd);
      close(wakeFd_);
      throw std::runtime_error("the answer page cannot start its server");
    }
    const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_EPOLL_FD);
    if (info == nullptr) {
      MHD_stop_daemon(daemon_);
      close(wakeFd_);
      throw std::runtime_error("the answer page cannot start its server");
    }
    epollFd_ = info->epoll_fd;
    thread_ = std::thread([this] { Run(); });
  }

  ~Loop() {
    const std::uint64_t one = 1;
    if (write(wakeFd_, &one, sizeof one) < 0) {
      // The counter is full only if it was written before: the loop is ending anyway.
    }
    thread_.join();
    close(wakeFd_);
  }

 private:
  struct Tracked {
    int fd = -1;
    std::string address;
    SteadyTime started;  // of the connection, or of its last answer
    bool answering = false;
    bool closing = false;
  };

  void Run() {
    for (;;) {
      pollfd ready[2] = {{epollFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
      if (poll(ready, 2, PollTimeoutMs()) < 0 && errno != EINTR) break;
      if (ready[1].revents != 0) break;
      MHD_run(daemon_);
      CloseOverdue();
    }
    // Closes the listening socket and every connection at once, whatever its client is doing.
    MHD_stop_daemon(daemon_);
  }

  int PollTimeoutMs() {
    long long timeout = -1;
    MHD_UNSIGNED_LONG_LONG daemonMs = 0;
    if (MHD_get_timeout(daemon_, &daemonMs) == MHD_YES) {
      timeout = static_cast<long long>(std::min<MHD_UNSIGNED_LONG_LONG>(daemonMs, INT_MAX));
    }
    const SteadyTime now = std::chrono::steady_clock::now();
    for (const auto& [connection, tracked] : connections_) {
      if (tracked.closing) continue;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            tracked.started + kRequestDeadline - now)
                            .count() +
                        1;
      const long long wait = std::max<long long>(0, left);
      if (timeout < 0 || wait < timeout) timeout = wait;
    }
    return static_cast<int>(timeout);
  }

  // The daemon notices a socket shut down here as a connection its client ended, and closes it.
  void ShutDown(Tracked& tracked) {
    tracked.closing = true;
    shutdown(tracked.fd, SHUT_RDWR);
  }

  void CloseOverdue() {
    const SteadyTime now = std::chrono::steady_clock::now();
    for (auto& [connection, tracked] : connections_) {
      if (!tracked.closing && now - tracked.started >= kRequestDeadline) ShutDown(tracked);
    }
  }

  // A new connection from `address`: when that address holds its share, or when all are taken,
  // the oldest connection still waiting for its request goes (one of that address's own in the
  // first case), so that strangers sharing the phone's address cannot keep it out either.
  bool MakeRoom(const std::string& address) {
    std::size_t open = 0;
    std::size_t fromAddress = 0;
    Tracked* oldest = nullptr;
    Tracked* oldestThere = nullptr;
    for (auto& [connection, tracked] : connections_) {
      if (tracked.closing) continue;
      ++open;
      const bool there = tracked.address == address;
      fromAddress += there ? 1 : 0;
      if (tracked.answering) continue;
      if (oldest == nullptr || tracked.started < oldest->started) oldest = &tracked;
      if (there && (oldestThere == nullptr || tracked.started < oldestThere->started)) {
        oldestThere = &tracked;
      }
    }
    Tracked* evicted = nullptr;
    if (fromAddress >= perAddress_) {
      evicted = oldestThere;
    } else if (open >= limit_) {
      evicted = oldest;
    } else {
      return true;
    }
    if (evicted == nullptr) return false;
    ShutDown(*evicted);
    return true;
  }

  static MHD_Result Admit(void* self, const sockaddr* address, socklen_t) {
    return static_cast<Loop*>(self)->MakeRoom(AddressOf(address)) ? MHD_YES : MHD_NO;
  }

  static void Connection(void* self, MHD_Connection* connection, void**,
                         MHD_ConnectionNotificationCode code) {
    auto& connections = static_cast<Loop*>(self)->connections_;
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
      const MHD_ConnectionInfo* fd =
          MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
      const MHD_ConnectionInfo* from =
          MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
      connections[connection] = Tracked{fd != nullptr ? fd->connect_fd : -1,
                                        AddressOf(from != nullptr ? from->client_addr : nullptr),
                                        std::chrono::steady_clock::now()};
    } else {
      connections.erase(connection);
    }
  }

  static void Completed(void* self, MHD_Connection* connection, void** state,
                        MHD_RequestTerminationCode) {
    delete static_cast<RequestState*>(*state);
    *state = nullptr;
    auto& connections = static_cast<Loop*>(self)->connections_;
    if (auto it = connections.find(connection); it != connections.end()) {
      it->second.answering = false;
      it->second.started = std::chrono::steady_clock::now();
    }
  }

  static MHD_Result Queue(MHD_Connection* connection, const PageReply& reply, bool closeAfter) {
    MHD_Response* response = MHD_create_response_from_buffer(
        reply.body.size(), const_cast<char*>(reply.body.data()), MHD_RESPMEM_MUST_COPY);
    if (response == nullptr) return MHD_NO;
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, reply.contentType.c_str());
    for (const auto& [name, value] : reply.headers) {
      MHD_add_response_header(response, name.c_str(), value.c_str());
    }
    if (closeAfter) MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
    const MHD_Result queued =
        MHD_queue_response(connection, static_cast<unsigned>(reply.status), response);
    MHD_destroy_response(response);
    return queued;
  }

  static MHD_Result Collect(void* items, MHD_ValueKind, const char* key, const char* value) {
    static_cast<std::vector<std::pair<std::string, std::string>>*>(items)->emplace_back(
        key != nullptr ? key : "", value != nullptr ? value : "");
    return MHD_YES;
  }

  // Called once the headers are in, once for each part of the body, and once at its end.
  static MHD_Result Access(void* self, MHD_Connection* connection, const char* url,
                           const char* method, const char*, const char* upload, size_t* uploadSize,
                           void** state) {
    Loop& loop = *static_cast<Loop*>(self);
    auto* request = static_cast<RequestState*>(*state);
    if (request == nullptr) {
      // Refused before a byte of the body is read: the daemon then drops the rest and closes.
      if (static_cast<std::size_t>(MHD_get_connection_values(connection, MHD_HEADER_KIND, nullptr,
                                                             nullptr)) > kMaxHeaderLines) {
        return loop.Refuse(connection, MHD_HTTP_REQUEST_HEADER_FIELDS_TOO_LARGE);
      }
      if (MHD_lookup_connection_value(connection, MHD_HEADER_KIND,
                                      MHD_HTTP_HEADER_TRANSFER_ENCODING) != nullptr) {
        return loop.Refuse(connection, MHD_HTTP_LENGTH_REQUIRED);
      }
      if (const char* length = MHD_lookup_connection_value(connection, MHD_HEADER_KIND,
                                                           MHD_HTTP_HEADER_CONTENT_LENGTH);
          length != nullptr && std::strtoull(length, nullptr, 10) > kMaxBody) {
        return loop.Refuse(connection, MHD_HTTP_CONTENT_TOO_LARGE);
      }
      *state = new RequestState;
      return MHD_YES;
    }
    if (*uploadSize > 0) {
      if (request->body.size() + *uploadSize > kMaxBody) return MHD_NO;
      request->body.append(upload, *uploadSize);
      *uploadSize = 0;
      return MHD_YES;
    }
    PageRequest page{method, url, {}, std::move(request->body)};
    MHD_get_connection_values(connection, MHD_GET_ARGUMENT_KIND, &Loop::Collect, &page.query);
    PageReply reply;
    try {
      reply = loop.handler_(page);
    } catch (const std::exception&) {
      reply = PageReply{500, "text/plain; charset=utf-8", "Internal Server Error\n", {}};
    }
    loop.Answering(connection);
    return Queue(connection, reply, false);
  }

  MHD_Result Refuse(MHD_Connection* connection, int status) {
    Answering(connection);
    PageReply reply = refusal_;
    reply.status = status;
    return Queue(connection, reply, true);
  }

  void Answering(MHD_Connection* connection) {
    if (auto it = connections_.find(connection); it != connections_.end()) {
      it->second.answering = true;
    }
  }

  const Handler& handler_;
  const PageReply& refusal_;
  MHD_Daemon* daemon_ = nullptr;
  int epollFd_ = -1;
  int wakeFd_ = -1;
  unsigned limit_ = kMaxConnections;
  unsigned perAddress_ = kMaxPerAddress;
  std::map<MHD_Connection*, Tracked> connections_;
  std::thread thread_;
};

AnswerServer::AnswerServer(Handler handler, PageReply refusal)
    : handler_(std::move(handler)), refusal_(std::move(refusal)) {}

AnswerServer::~AnswerServer() {
  Stop();
}

int AnswerServer::Start(const std::string& address, int port) {
  std::lock_guard lock(mutex_);
  loop_.reset();
  bool ipv6 = false;
  const int fd = ListeningSocket(address, port, ipv6);
  const int bound = PortOf(fd);
  loop_ = std::make_unique<Loop>(handler_, refusal_, fd, ipv6);
  return bound;
}

void AnswerServer::Stop() {
  std::lock_guard lock(mutex_);
  loop_.reset();
}

unsigned AnswerServer::ConnectionLimit() {
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY) {
    return kMaxConnections;
  }
  // The daemon may hold twice our limit while it collects closed ones; a quarter of the
  // descriptors at most goes to the page.
  const rlim_t share = files.rlim_cur / 8;
  return static_cast<unsigned>(std::clamp<rlim_t>(share, 2, kMaxConnections));
}

unsigned AnswerServer::PerAddressLimit() {
  return std::clamp(ConnectionLimit() / 4, 2u, kMaxPerAddress);
}

}  // namespace vandri
