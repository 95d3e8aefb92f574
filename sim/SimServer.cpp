/*
 * Serves a practice game over HTTP. Start binds an httplib server whose one handler, Handle,
 * journals each request outside /__sim/ and may apply a queued fault. Otherwise it routes the
 * request to the login service, the game scripts, served files, catalogue XML, manifests, or the
 * loopback-only admin paths. One mutex guards the world, the login service, the journal, the fault
 * queues and the options; it is taken in short sections and not held across sleeps, compression or
 * sending. After each game script, the world file is rewritten only when the world's text outside
 * the catalogue has changed.
 */
#include "SimServer.h"

#include <httplib.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <sstream>
#include <stdexcept>

#include "Catalogue.h"
#include "GameScripts.h"
#include "ShapedXml.h"
#include "WorldFile.h"

namespace sim {
namespace {

constexpr const char* kXml = "text/xml; charset=utf-8";
constexpr const char* kCgiPrefix = "/cgi-bin/";
constexpr const char* kMarketPath = "/cgi-bin/card_market_npc_exchange_read";
constexpr const char* kDownloadName = "QQVandri_1.0.0.zip";

// windowBits picks the wrapper: 31 gives a gzip header and trailer, 15 a zlib wrapper, and -15 raw
// deflate. The output is sized by deflateBound, so one Z_FINISH call holds the whole input, and
// the string is then cut to total_out.
std::string Deflate(const std::string& data, int windowBits) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) !=
      Z_OK) {
    throw std::runtime_error("deflateInit2 failed");
  }
  std::string out(deflateBound(&stream, data.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

bool Accepts(const httplib::Request& request, const std::string& encoding) {
  // A substring test on the header; an absent header gives an empty string and so false.
  return request.get_header_value("Accept-Encoding").find(encoding) != std::string::npos;
}

bool IsLoopback(const std::string& address) {
  return address.rfind("127.", 0) == 0 || address == "::1" || address == "::ffff:127.0.0.1";
}

std::string HtmlPage(const std::string& title) {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
         "</title></head><body><h1>" + title + "</h1></body></html>";
}

nlohmann::json AccountJson(const Account& a) {
  // Boxes are reported as card ids only, in slot order.
  auto box = [](const std::vector<BoxSlot>& slots) {
    nlohmann::json ids = nlohmann::json::array();
    for (const BoxSlot& slot : slots) ids.push_back(slot.cardId);
    return ids;
  };
  nlohmann::json stoves = nlohmann::json::array();
  for (const StoveSlot& s : a.stoves) stoves.push_back({{"id", s.cardId}, {"finish", s.Finish()}});
  nlohmann::json friendStoves = nlohmann::json::array();
  for (const FriendStove& f : a.friendStoves) {
    friendStoves.push_back({{"id", f.cardId}, {"opuin", f.friendUin}, {"finish", f.Finish()}});
  }
  return {{"qq", a.qq},
          {"money", a.money},
          {"exp", a.exp},
          {"chances", a.chances},
          {"changebox", box(a.changebox)},
          {"storebox", box(a.storebox)},
          {"stoves", stoves},
          {"guest", {{"id", a.guest.cardId}, {"uin", a.guest.uin}}},
          {"friendStoves", friendStoves},
          {"lastgetmoneyti", a.lastgetmoneyti}};
}

// A maker's manifest: elements with texts, found by name anywhere below the root and in any
// letter case. Each entry is "parent/name" or "name", with its text.
std::string Manifest(const std::vector<std::pair<std::string, std::string>>& entries,
                     AnswerShape shape, std::uint64_t seed) {
  // The root is soft in the plain shape and manifest in the varied one. Only leaf elements get
  // lower-case varied names, so info/FileVer becomes info/filever. A group element is made on
  // first use and reused for later entries.
  ShapedXml xml("soft", "manifest");
  for (const auto& [path, text] : entries) {
    pugi::xml_node parent = xml.Root();
    std::string name = path;
    if (const std::size_t slash = path.find('/'); slash != std::string::npos) {
      const std::string group = path.substr(0, slash);
      parent = xml.Root().child(group.c_str());
      if (!parent) parent = xml.Root().append_child(group.c_str());
      name = path.substr(slash + 1);
    }
    pugi::xml_node element = parent.append_child(name.c_str());
    element.text() = text.c_str();
    std::string lower = name;
    // The cast to unsigned char keeps tolower defined for bytes above 127.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    xml.Rename(element, lower.c_str());
  }
  return xml.Text(shape, seed);
}

std::optional<FaultKind> FaultKindByName(const std::string& name) {
  // The names that /__sim/fault accepts as kind; an unknown name gives nothing, and the admin path
  // then answers 400.
  static const std::map<std::string, FaultKind> kinds = {
      {"code", FaultKind::kCode},     {"html", FaultKind::kHtmlPage},
      {"notxml", FaultKind::kNotXml}, {"truncated", FaultKind::kTruncatedGzip},
      {"delay", FaultKind::kDelay},   {"drop", FaultKind::kDrop},
      {"page", FaultKind::kWebPage},  {"trickle", FaultKind::kTrickle},
      {"drip", FaultKind::kDrip},     {"body", FaultKind::kBody}};
  const auto it = kinds.find(name);
  return it == kinds.end() ? std::nullopt : std::optional<FaultKind>(it->second);
}

}  // namespace

struct SimServer::Reply {
  // Defaults to status 200 and XML. compressible is cleared for pictures, downloads and fault
  // bodies that must reach the client byte for byte.
  Reply(int s = 200, std::string b = {}, std::string type = kXml)
      : status(s), body(std::move(b)), contentType(std::move(type)) {}
  int status;
  std::string body;
  std::string contentType;
  std::vector<std::pair<std::string, std::string>> cookies;
  bool compressible = true;
};

std::string CompressionName(Compression compression) {
  switch (compression) {
    case Compression::kNone:
      return "none";
    case Compression::kGzip:
      return "gzip";
    case Compression::kDeflate:
      return "deflate";
    case Compression::kRawDeflate:
      return "raw-deflate";
    case Compression::kRotate:
      return "rotate";
  }
  // Reached only for a value outside the enumerators listed.
  return "none";
}

SimServer::SimServer(SimOptions options)
    : options_(std::move(options)), world_(FirstWorld()), login_(options_.seed) {
  world_.refineTimeScale = options_.refineTimeScale;
  world_.shape = options_.shape;
  // KeepWorld runs at once, so a new, merged or replacement world is on disk before the first
  // request.
  std::lock_guard lock(mutex_);
  KeepWorld();
}

// The kept world when its file holds one, with the demo accounts it lacks; else a new one. A
// file that cannot be read as a world is kept aside under another name, never written over.
World SimServer::FirstWorld() {
  // The world and the file stamp count whole seconds.
  const std::int64_t now = NowMs() / 1000;
  began_.stamp = FileStamp(now);
  // Builds a demo world with the configured accounts. It serves both as the fallback and as the
  // source of accounts that a kept world lacks.
  const auto made = [&](std::uint64_t seed, std::optional<Catalogue> catalogue) {
    return MakeDemoWorld(seed, now, std::move(catalogue), options_.accounts);
  };
  std::optional<Catalogue> catalogue;
  if (options_.catalogueXml) catalogue = LoadCatalogue(*options_.catalogueXml);
  if (!options_.worldFile) return made(options_.seed, std::move(catalogue));
  const std::filesystem::path& file = *options_.worldFile;
  if (!file.parent_path().empty()) std::filesystem::create_directories(file.parent_path());
  RemoveLeftTemporaries(file);
  if (!std::filesystem::exists(file)) return made(options_.seed, std::move(catalogue));
  std::ifstream in(file, std::ios::binary);
  // A file that exists but cannot be opened stops the server instead of being set aside.
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::ostringstream text;
  text << in.rdbuf();
  try {
    World kept = WorldFromJson(text.str());
    // The missing accounts come from a world made with the kept seed and catalogue, not the
    // options' seed.
    AddMissingAccounts(kept, made(kept.seed, kept.catalogue));
    began_.kind = WorldStart::kKept;
    return kept;
  } catch (const std::runtime_error& e) {
    began_.kind = WorldStart::kDamaged;
    began_.setAside = DamagedWorldPath(file, began_.stamp);
    began_.reason = e.what();
    std::filesystem::rename(file, began_.setAside);
    return made(options_.seed, std::move(catalogue));
  }
}

void SimServer::KeepWorld() {
  if (!options_.worldFile) return;
  // The catalogue does not change while the server runs: its text is made once, so that a
  // request costs the text of the players and the accounts, not of a catalogue of 100 000 cards.
  if (catalogueJson_.empty()) catalogueJson_ = CatalogueJson(world_.catalogue);
  std::string rest = WorldJsonWithoutCatalogue(world_);
  // An unchanged text means no write.
  if (rest == keptWorld_) return;
  try {
    WriteWorldFile(*options_.worldFile, JoinWorldJson(rest, catalogueJson_));
    // keptWorld_ advances only after a successful write, so a failed write is retried on the next
    // call even if nothing else changed.
    keptWorld_ = std::move(rest);
  } catch (const std::runtime_error& e) {
    // The game goes on; the next change tries again.
    std::cerr << "vandri-sim: " << e.what() << "\n";
  }
}

SimServer::~SimServer() {
  Stop();
}

std::int64_t SimServer::NowMs() const {
  // A clock in the options replaces the system clock everywhere the server reads time, including
  // script times and the file stamp.
  if (options_.clockMs) return options_.clockMs();
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void SimServer::Start() {
  server_ = std::make_unique<httplib::Server>();
  auto handler = [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); };
  server_->Get(".*", handler);
  server_->Post(".*", handler);
  // Each connection serves a single request.
  server_->set_keep_alive_max_count(1);
  // Port 0 asks for any free port. A failed bind leaves port_ at or below zero, which the check
  // below turns into an exception.
  port_ = options_.port == 0
              ? server_->bind_to_any_port(options_.host)
              : (server_->bind_to_port(options_.host, options_.port) ? options_.port : -1);
  if (port_ <= 0) {
    throw std::runtime_error("cannot listen on " + options_.host + ":" +
                             std::to_string(options_.port));
  }
  // The socket listens from here on. Wait until the accept loop runs: a stop that came before
  // it would find nothing to stop, and the loop would then never end.
  listenEnded_ = false;
  thread_ = std::thread([this] {
    server_->listen_after_bind();
    // Also set when listening fails at once, so the wait below cannot spin forever.
    listenEnded_ = true;
  });
  while (!server_->is_running() && !listenEnded_) std::this_thread::yield();
}

void SimServer::Stop() {
  // server_ is null before Start and after Stop, so a second Stop, as from the destructor, does
  // nothing.
  if (server_) server_->stop();
  if (thread_.joinable()) thread_.join();
  server_.reset();
}

std::string SimServer::BaseUrl() const {
  return "http://" + options_.host + ":" + std::to_string(port_);
}

std::vector<JournalEntry> SimServer::Journal() const {
  std::lock_guard lock(mutex_);
  // A copy taken under the lock, so the caller can read it while requests add entries.
  return journal_;
}

void SimServer::ClearJournal() {
  std::lock_guard lock(mutex_);
  journal_.clear();
}

void SimServer::AddFault(const std::string& path, Fault fault) {
  std::lock_guard lock(mutex_);
  faults_[path].push_back(std::move(fault));
}

void SimServer::SetVerifyPolicy(VerifyPolicy policy) {
  std::lock_guard lock(mutex_);
  options_.verify = policy;
}

void SimServer::SetCompression(Compression compression) {
  std::lock_guard lock(mutex_);
  options_.compression = compression;
}

void SimServer::SetManifestVersion(std::string version) {
  std::lock_guard lock(mutex_);
  options_.manifestVersion = std::move(version);
}

void SimServer::ServeFile(const std::string& path, std::string body) {
  std::lock_guard lock(mutex_);
  servedFiles_[path] = std::move(body);
}

std::string SimServer::LastCaptchaCode() const {
  std::lock_guard lock(mutex_);
  return login_.LastCaptchaCode();
}

std::string SimServer::OpenSession(const std::string& qq) {
  std::lock_guard lock(mutex_);
  // Answers a ready Cookie header value naming the new session.
  return "uin=o0" + qq + "; skey=" + login_.OpenSession(qq);
}

void SimServer::EndAllSessions() {
  std::lock_guard lock(mutex_);
  login_.EndAllSessions();
}

void SimServer::EndSessionsOf(const std::string& qq) {
  std::lock_guard lock(mutex_);
  login_.EndSessionsOf(qq);
}

void SimServer::AskForCode(const std::string& qq) {
  std::lock_guard lock(mutex_);
  login_.AskForCode(qq);
}

std::optional<Fault> SimServer::TakeFault(const std::string& path) {
  // Faults queue per exact path and are used front first. A fault with times 2 answers two
  // requests before the next one takes over, and times of 0 or less still answers once. The copy
  // returned keeps the count it had before the decrement.
  const auto it = faults_.find(path);
  if (it == faults_.end() || it->second.empty()) return std::nullopt;
  Fault fault = it->second.front();
  if (--it->second.front().times <= 0) it->second.pop_front();
  return fault;
}

void SimServer::Handle(const httplib::Request& request, httplib::Response& response) {
  // The raw query is kept because the journal records it and the market script parses it.
  const std::size_t mark = request.target.find('?');
  const std::string query = mark == std::string::npos ? "" : request.target.substr(mark + 1);
  std::optional<Fault> fault;
  Reply reply;
  std::optional<std::size_t> journalled;
  {
    std::lock_guard lock(mutex_);
    // Admin requests are neither journalled nor given faults.
    if (request.path.rfind("/__sim/", 0) != 0) {
      JournalEntry entry{request.method, request.path, query, {}, request.body, {}};
      for (const auto& header : request.headers) entry.headers.push_back(header);
      // The entry's index is kept so its answer can be filled in after the reply is built outside
      // the lock.
      journalled = journal_.size();
      journal_.push_back(std::move(entry));
      fault = TakeFault(request.path);
    }
  }
  if (request.path.rfind("/__sim/", 0) == 0) {
    reply = Admin(request);
  } else if (fault && fault->kind == FaultKind::kHtmlPage) {
    reply = Reply{502, HtmlPage("502 Bad Gateway"), "text/html; charset=utf-8"};
  } else if (fault && fault->kind == FaultKind::kWebPage) {
    reply = Reply{200, "<html><head><title>Error</title></head><body><h1>Error</h1></body></html>",
                  "text/html; charset=utf-8"};
  } else if (fault && fault->kind == FaultKind::kBody) {
    reply = Reply{200, fault->message, kXml};
    reply.compressible = false;
  } else if (fault && fault->kind == FaultKind::kNotXml) {
    reply = Reply{200, "<QQHOME code=\"0\"><user money=\"1\"", kXml};
  } else if (fault && fault->kind == FaultKind::kCode) {
    std::lock_guard lock(mutex_);
    // A -1103 refusal also flags the cookie's session, so the next game request must carry a code,
    // just as after a real demand.
    if (fault->code == -1103) {
      if (Session* session = login_.FindSession(ParseCookies(request.get_header_value("Cookie")))) {
        session->needsCode = true;
      }
    }
    const bool market = request.path == kMarketPath;
    reply.body = market ? MarketRefusal(fault->code, fault->message)
                        : RefusalXml(world_, fault->code, fault->message);
    if (market) reply.contentType = "text/plain; charset=utf-8";
  } else {
    // The delay is slept without the lock, then the request is answered normally.
    if (fault && fault->kind == FaultKind::kDelay) {
      std::this_thread::sleep_for(std::chrono::milliseconds(fault->delayMs));
    }
    reply = Route(request, query);
  }

  if (journalled) {
    std::lock_guard lock(mutex_);
    // A journal cleared meanwhile has lost the entry.
    if (*journalled < journal_.size()) journal_[*journalled].answer = reply.body;
  }
  for (const auto& [name, value] : reply.cookies) {
    response.headers.emplace("Set-Cookie", name + "=" + value + "; path=/");
  }
  response.status = reply.status;
  // A drop announces one byte more than the body and then fails the provider, so the client sees a
  // connection cut before the answer is complete.
  if (fault && fault->kind == FaultKind::kDrop) {
    response.set_content_provider(
        reply.body.size() + 1, reply.contentType,
        [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
    return;
  }

  // Compressed here, not by the HTTP library, so that both encodings and a cut body can be told.
  std::string body = reply.body;
  std::string encoding;
  Compression mode;
  {
    std::lock_guard lock(mutex_);
    mode = options_.compression;
    // Rotation takes Compression values 1 to 3 in turn, one per answer, with a counter that
    // persists across requests.
    if (mode == Compression::kRotate) mode = static_cast<Compression>(1 + rotate_++ % 3);
  }
  const bool truncate = fault && fault->kind == FaultKind::kTruncatedGzip;
  // A truncation fault forces gzip even when the client did not ask for it. A body that is empty
  // or not compressible is cut as it stands.
  if (truncate) mode = Compression::kGzip;
  if (reply.compressible && !body.empty()) {
    // Each other mode is used only when Accept-Encoding names it; otherwise the body goes out
    // unencoded.
    if (mode == Compression::kGzip && (truncate || Accepts(request, "gzip"))) {
      body = Deflate(body, 31);
      encoding = "gzip";
    } else if (mode == Compression::kDeflate && Accepts(request, "deflate")) {
      body = Deflate(body, 15);
      encoding = "deflate";
    } else if (mode == Compression::kRawDeflate && Accepts(request, "deflate")) {
      body = Deflate(body, -15);
      encoding = "deflate";
    }
  }
  if (truncate) body.resize(body.size() / 2);
  if (!encoding.empty()) response.set_header("Content-Encoding", encoding);
  // Shared ownership keeps the body alive for the provider lambdas, which httplib calls after
  // Handle returns.
  auto shared = std::make_shared<std::string>(std::move(body));
  if (fault && (fault->kind == FaultKind::kTrickle || fault->kind == FaultKind::kDrip)) {
    // A slow line that never stalls: each piece comes a short while after the one before. The
    // length is given, as for every answer: the HTTP library would compress (and so hold back)
    // an answer of unknown length itself.
    const std::size_t piece =
        fault->kind == FaultKind::kDrip
            ? 1
            : std::max<std::size_t>(1, (shared->size() + kTricklePieces - 1) / kTricklePieces);
    const auto pause = std::chrono::milliseconds(fault->delayMs);
    response.set_content_provider(
        shared->size(), reply.contentType,
        [shared, piece, pause](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
          // Each call sleeps before it writes. The write's result is returned, so a client that
          // goes away ends the answer.
          std::this_thread::sleep_for(pause);
          return sink.write(shared->data() + offset, std::min(piece, length));
        });
    return;
  }
  response.set_content_provider(
      shared->size(), reply.contentType,
      [shared](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        // Writes exactly the span httplib asks for.
        sink.write(shared->data() + offset, length);
        return true;
      });
}

SimServer::Reply SimServer::Route(const httplib::Request& request, const std::string& query) {
  const std::string& path = request.path;
  // Used by the login paths; game scripts parse their own form.
  const FormItems params = FormItems::Parse(query);
  // The rest of routing runs under the lock, covering the login service, served files, the world
  // and the options.
  std::lock_guard lock(mutex_);
  if (path.rfind(kCgiPrefix, 0) == 0) {
    return GameScript(request, path.substr(std::string(kCgiPrefix).size()), query);
  }
  auto fromLogin = [](LoginAnswer answer) {
    Reply reply(200, std::move(answer.body), std::move(answer.contentType));
    reply.cookies = std::move(answer.cookies);
    // Captcha pictures go out uncompressed.
    reply.compressible = reply.contentType != "image/jpeg";
    return reply;
  };
  if (path == "/check") return fromLogin(login_.Check(world_, params));
  if (path == "/getimage") return fromLogin(login_.Image(params));
  if (path == "/login") {
    return fromLogin(
        login_.Login(world_, params, ParseCookies(request.get_header_value("Cookie"))));
  }
  // Files given through ServeFile take precedence over the built-in pages below; only .html paths
  // are labelled HTML.
  if (const auto served = servedFiles_.find(path); served != servedFiles_.end()) {
    const bool page = path.ends_with(".html");
    return Reply{200, served->second, page ? "text/html; charset=utf-8" : kXml};
  }
  const AnswerShape shape = world_.shape;
  // Catalogue documents use the world's shape and seed, so a given world always orders their
  // attributes the same way.
  if (path == "/card/mk/card_info.xml")
    return Reply{200, CardInfoXml(world_.catalogue, shape, world_.seed)};
  if (path == "/card/mk/props.xml")
    return Reply{200, PropsXml(world_.catalogue, shape, world_.seed)};
  if (path == "/card/gift.xml") return Reply{200, GiftsXml(world_.catalogue, shape, world_.seed)};
  if (path == "/vd/card.xml") {
    return Reply{200, Manifest({{"info/FileVer", options_.manifestVersion},
                                {"FileUrl", kDownloadName},
                                {"FileOther", "1"}},
                               shape, world_.seed)};
  }
  if (path == "/vd/farm.xml") {
    return Reply{
        200,
        Manifest({{"FileVer", "2.0.1"}, {"FileUrl", "QQFarmVandri_2.0.1.zip"}, {"FileStatus", "1"}},
                 shape, world_.seed)};
  }
  if (path == "/vd/card.html")
    return Reply{200, HtmlPage("QQ魔法Vandri 更新说明"), "text/html; charset=utf-8"};
  if (path == "/card.html") return Reply{200, HtmlPage("QQ魔法Vandri"), "text/html; charset=utf-8"};
  // substr(4) drops the leading /vd/ from the name in the body.
  if (path == std::string("/vd/") + kDownloadName || path == "/vd/QQFarmVandri_2.0.1.zip") {
    Reply reply{200, "PK practice download of " + path.substr(4), "application/octet-stream"};
    reply.compressible = false;
    return reply;
  }
  return Reply{404, HtmlPage("404 Not Found"), "text/html; charset=utf-8"};
}

SimServer::Reply SimServer::GameScript(const httplib::Request& request, const std::string& script,
                                       const std::string& query) {
  // Only the market script reads its form from the query and answers JSON as plain text; the
  // others read the POST body and answer XML.
  const bool market = "/cgi-bin/" + script == kMarketPath;
  const FormItems form = FormItems::Parse(market ? query : request.body);
  auto refusal = [&](int code, const std::string& message) {
    Reply reply;
    reply.body = market ? MarketRefusal(code, message) : RefusalXml(world_, code, message);
    if (market) reply.contentType = "text/plain; charset=utf-8";
    return reply;
  };
  const auto cookies = ParseCookies(request.get_header_value("Cookie"));
  Session* session = login_.FindSession(cookies);
  Account* account = session ? world_.FindAccount(session->qq) : nullptr;
  // A missing cookie, an unknown skey and a session whose account is gone all answer -1001.
  if (account == nullptr) return refusal(-1001, "登录超时，请重新登录。");

  // Every signed-in request counts, including ones refused for a missing code. With verify.every
  // set to 3, requests 3, 6 and 9 demand a code.
  ++session->requests;
  if (options_.verify.every > 0 && session->requests % options_.verify.every == 0) {
    session->needsCode = true;
  }
  if (session->needsCode) {
    // The player's code is the last "code" item (the second friend stove sends "code=1" first).
    if (!login_.TakeCaptcha(cookies, form.Last("code"))) return refusal(-1103, "请输入验证码。");
    // The flag clears only after a matching code, so wrong codes keep being refused.
    session->needsCode = false;
  }
  // Game time is in whole seconds. KeepWorld runs even for an unknown script, and writes nothing
  // when the world did not change.
  const auto body = RunGameScript(world_, *account, script, form, NowMs() / 1000);
  KeepWorld();
  if (!body) return Reply{404, HtmlPage("404 Not Found"), "text/html; charset=utf-8"};
  Reply reply{200, *body};
  if (market) reply.contentType = "text/plain; charset=utf-8";
  return reply;
}

SimServer::Reply SimServer::Admin(const httplib::Request& request) {
  // Admin paths answer only loopback clients, before any lock is taken.
  if (!IsLoopback(request.remote_addr)) return Reply{403, HtmlPage("403 Forbidden"), "text/html"};
  const std::size_t mark = request.target.find('?');
  const FormItems params =
      FormItems::Parse(mark == std::string::npos ? "" : request.target.substr(mark + 1));
  const std::string& path = request.path;
  std::lock_guard lock(mutex_);
  Reply reply;
  reply.contentType = "application/json";
  if (path == "/__sim/journal") {
    nlohmann::json entries = nlohmann::json::array();
    for (const JournalEntry& e : journal_) {
      nlohmann::json headers = nlohmann::json::array();
      for (const auto& [k, v] : e.headers) headers.push_back({k, v});
      entries.push_back({{"method", e.method},
                         {"path", e.path},
                         {"query", e.query},
                         {"headers", headers},
                         {"body", e.body},
                         {"answer", e.answer}});
    }
    // A picture or a GBK page is no UTF-8: such bytes are replaced, the rest kept.
    reply.body = entries.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  } else if (path == "/__sim/journal/clear") {
    journal_.clear();
    reply.body = "{}";
  } else if (path == "/__sim/fault") {
    const auto kind = FaultKindByName(params.First("kind"));
    if (!kind || params.First("path").empty())
      return Reply{400, R"({"error":"path and kind"})", "application/json"};
    // code and delayMs default to 0 and times to 1 when absent.
    Fault fault{*kind, static_cast<int>(params.Number("code", 0)), params.First("message"),
                static_cast<int>(params.Number("delayMs", 0)),
                static_cast<int>(params.Number("times", 1))};
    // Faults added here queue behind any already waiting for the same path.
    faults_[params.First("path")].push_back(fault);
    reply.body = "{}";
  } else if (path == "/__sim/sessions/end") {
    login_.EndAllSessions();
    reply.body = "{}";
  } else if (path == "/__sim/captcha") {
    reply.body = nlohmann::json{{"code", login_.LastCaptchaCode()}}.dump();
  } else if (path == "/__sim/verify") {
    // A missing or zero every turns periodic demands off.
    options_.verify.every = static_cast<int>(params.Number("every", 0));
    reply.body = "{}";
  } else if (path == "/__sim/account") {
    Account* account = world_.FindAccount(params.First("qq"));
    if (account == nullptr) return Reply{404, R"({"error":"no such account"})", "application/json"};
    // Advance runs with the current second before the account is written out, so this read changes
    // the world too.
    world_.Advance(*account, NowMs() / 1000);
    reply.body = AccountJson(*account).dump();
  } else {
    return Reply{404, R"({"error":"unknown admin path"})", "application/json"};
  }
  return reply;
}

}  // namespace sim
