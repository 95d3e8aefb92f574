#include "core/remote/RemoteAnswers.h"

#include <httplib.h>

#include <stdexcept>
#include <string_view>

#include "core/remote/RandomToken.h"

namespace vandri {

namespace {

constexpr std::string_view kForbidden = "Forbidden\n";
constexpr std::size_t kMaxCodeLength = 16;

std::string EscapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// A code as a person types it off a picture: a few visible ASCII characters.
bool PlausibleCode(std::string_view code) {
  if (code.empty() || code.size() > kMaxCodeLength) return false;
  for (unsigned char c : code) {
    if (c <= ' ' || c >= 0x7f) return false;
  }
  return true;
}

void Refuse(httplib::Response& response, int status = 403) {
  response.status = status;
  response.set_content(std::string(kForbidden), "text/plain; charset=utf-8");
}

// Every answer: nothing cached, nothing framed, no scripts, and the token in the address never
// leaves in a Referer.
void SetPageHeaders(httplib::Response& response) {
  response.set_header("Cache-Control", "no-store");
  response.set_header("Referrer-Policy", "no-referrer");
  response.set_header("X-Content-Type-Options", "nosniff");
  response.set_header("X-Frame-Options", "DENY");
  response.set_header("Content-Security-Policy",
                      "default-src 'none'; img-src 'self'; style-src 'unsafe-inline'; "
                      "form-action 'self'; base-uri 'none'; frame-ancestors 'none'");
}

// "/q/<token>" or "/q/<token>/<action>"; false for any other path.
bool SplitPath(const std::string& path, std::string& token, std::string& action) {
  constexpr std::string_view kPrefix = "/q/";
  if (!path.starts_with(kPrefix)) return false;
  std::string_view rest = std::string_view(path).substr(kPrefix.size());
  std::size_t slash = rest.find('/');
  token = std::string(rest.substr(0, slash));
  action = slash == std::string_view::npos ? "" : std::string(rest.substr(slash + 1));
  return !token.empty() && action.find('/') == std::string::npos;
}

}  // namespace

bool IsLoopbackAddress(const std::string& address) {
  return address.starts_with("127.") || address == "::1" || address == "localhost";
}

RemoteAnswers::RemoteAnswers(Clock& clock, PostCommand post, LogSource logAfter, LogLine log)
    : clock_(clock), post_(std::move(post)), logAfter_(std::move(logAfter)), log_(std::move(log)) {}

RemoteAnswers::~RemoteAnswers() {
  Stop();
}

void RemoteAnswers::Start(const AnswerPageOptions& options) {
  Stop();
  auto server = std::make_unique<httplib::Server>();
  server->set_payload_max_length(4096);
  server->set_read_timeout(5);
  server->set_write_timeout(5);
  server->set_keep_alive_max_count(10);
  auto handler = [this](const httplib::Request& request, httplib::Response& response) {
    Handle(request, response);
  };
  server->Get(".*", handler);
  server->Post(".*", handler);
  // The library's own refusals (a body too long, an unknown method) say no more than ours.
  server->set_error_handler(httplib::Server::HandlerWithResponse(
      [](const httplib::Request&, httplib::Response& response) {
        if (!response.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        SetPageHeaders(response);
        response.set_content(std::string(kForbidden), "text/plain; charset=utf-8");
        return httplib::Server::HandlerResponse::Handled;
      }));
  int port = options.port;
  if (port == 0) {
    port = server->bind_to_any_port(options.address);
    if (port < 0) port = 0;
  } else if (!server->bind_to_port(options.address, port)) {
    port = 0;
  }
  if (port == 0) {
    throw std::runtime_error("the answer page cannot listen on " + options.address);
  }
  port_ = port;
  std::string host = options.linkHost.empty() ? options.address : options.linkHost;
  if (host.find(':') != std::string::npos) host = "[" + host + "]";
  linkBase_ = "http://" + host + ":" + std::to_string(port);
  server_ = std::move(server);
  servingEnded_ = false;
  serving_ = std::thread([this, server = server_.get()] {
    server->listen_after_bind();
    servingEnded_ = true;
  });
  if (!IsLoopbackAddress(options.address) && !wideOpenLogged_) {
    wideOpenLogged_ = true;
    log_("[系统]远程应答页面在 " + options.address + ":" + std::to_string(port) +
         " 上监听，不止本机可以访问；提醒里的链接是它唯一的钥匙，请勿转发。");
  }
}

void RemoteAnswers::Stop() {
  if (!server_) return;
  // A stop before the serving thread has begun to accept would be lost.
  while (!server_->is_running() && !servingEnded_) std::this_thread::yield();
  server_->stop();
  if (serving_.joinable()) serving_.join();
  server_.reset();
}

std::string RemoteAnswers::VerificationNeeded(const VerificationRequest& request) {
  std::lock_guard lock(mutex_);
  bool samePicture = open_ && open_->question == request.question && !open_->answered &&
                     clock_.RawUnixMs() < open_->expiresMs;
  if (!samePicture) {
    open_ = OpenQuestion{};
    open_->question = request.question;
    open_->token = NewRandomToken();
    open_->expiresMs = clock_.RawUnixMs() +
                       std::chrono::duration_cast<std::chrono::milliseconds>(kLinkLifetime).count();
  }
  open_->text = request.text;
  open_->image = request.image;
  ++open_->pictureNumber;
  return LinkOf(open_->token);
}

void RemoteAnswers::VerificationClosed(int question) {
  std::lock_guard lock(mutex_);
  if (open_ && open_->question == question) open_.reset();
}

std::string RemoteAnswers::CurrentLink() const {
  std::lock_guard lock(mutex_);
  if (!open_ || open_->answered || clock_.RawUnixMs() >= open_->expiresMs) return {};
  return LinkOf(open_->token);
}

bool RemoteAnswers::AwaitsAnswer(int question) const {
  std::lock_guard lock(mutex_);
  if (!open_ || open_->question != question) return false;
  return open_->answered || clock_.RawUnixMs() < open_->expiresMs;
}

std::string RemoteAnswers::LinkOf(const std::string& token) const {
  return linkBase_ + "/q/" + token;
}

RemoteAnswers::OpenQuestion* RemoteAnswers::Unlock(const std::string& token) {
  if (!open_ || !SameToken(token, open_->token)) return nullptr;
  if (open_->answered || clock_.RawUnixMs() >= open_->expiresMs) return nullptr;
  return &*open_;
}

bool RemoteAnswers::TakeAttempt(OpenQuestion& open) {
  std::int64_t now = clock_.RawUnixMs();
  while (!open.attemptsMs.empty() && now - open.attemptsMs.front() >= 60'000) {
    open.attemptsMs.pop_front();
  }
  if (open.attemptsMs.size() >= static_cast<std::size_t>(kAttemptsPerMinute)) return false;
  open.attemptsMs.push_back(now);
  return true;
}

void RemoteAnswers::Handle(const httplib::Request& request, httplib::Response& response) {
  SetPageHeaders(response);
  std::string token;
  std::string action;
  if (!SplitPath(request.path, token, action)) return Refuse(response);

  std::optional<EngineCommand> command;
  {
    std::lock_guard lock(mutex_);
    OpenQuestion* open = Unlock(token);
    if (open == nullptr) return Refuse(response);
    bool isPost = request.method == "POST";
    if (!isPost && action.empty()) {
      std::uint64_t afterId = 0;
      if (request.has_param("after")) {
        try {
          afterId = std::stoull(request.get_param_value("after"));
        } catch (const std::exception&) {
          afterId = 0;
        }
      }
      response.set_content(PageHtml(*open, afterId, ""), "text/html; charset=utf-8");
      return;
    }
    if (!isPost && action == "captcha.jpg") {
      response.set_content(open->image.jpeg, "image/jpeg");
      return;
    }
    if (!isPost || (action != "answer" && action != "refresh")) return Refuse(response);
    if (!TakeAttempt(*open)) {
      response.status = 429;
      response.set_content(PageHtml(*open, 0, "提交太频繁，请稍后再试。"),
                           "text/html; charset=utf-8");
      return;
    }
    if (action == "refresh") {
      command = commands::RefreshCaptcha{open->question};
      response.status = 303;
      response.set_header("Location", "/q/" + open->token);
    } else {
      httplib::Params form;
      httplib::detail::parse_query_text(request.body, form);
      auto field = form.find("code");
      std::string code = field == form.end() ? "" : field->second;
      if (!PlausibleCode(code)) {
        response.status = 400;
        response.set_content(PageHtml(*open, 0, "验证码的格式不对。"), "text/html; charset=utf-8");
        return;
      }
      open->answered = true;
      command = commands::AnswerCode{open->question, code, open->image.cookies};
      response.set_content(
          "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>已提交</title></head>"
          "<body><p>验证码已提交。</p></body></html>",
          "text/html; charset=utf-8");
    }
  }
  post_(std::move(*command));
  if (std::holds_alternative<commands::AnswerCode>(*command)) {
    log_("[系统]验证码已从远程应答页面提交。");
  }
}

std::string RemoteAnswers::PageHtml(const OpenQuestion& open, std::uint64_t afterId,
                                    const std::string& note) {
  std::string base = "/q/" + open.token;
  std::string html =
      "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
      "<title>验证码</title><style>body{font-family:sans-serif;margin:1em}"
      "input{font-size:1.4em;width:8em}button{font-size:1.2em}"
      "pre{white-space:pre-wrap;font-size:.8em}</style></head><body>";
  html += "<p>" + EscapeHtml(open.text) + "</p>";
  if (!note.empty()) html += "<p><strong>" + EscapeHtml(note) + "</strong></p>";
  html += "<p><img id=\"captcha\" alt=\"验证码\" src=\"" + base +
          "/captcha.jpg?v=" + std::to_string(open.pictureNumber) + "\"></p>";
  html += "<form method=\"post\" action=\"" + base +
          "/answer\"><input name=\"code\" maxlength=\"16\" autocomplete=\"off\" "
          "autocapitalize=\"off\" autofocus> <button type=\"submit\" id=\"submit\">确定</button>"
          "</form>";
  html += "<form method=\"post\" action=\"" + base +
          "/refresh\"><button type=\"submit\" id=\"refresh\">刷</button></form>";
  std::vector<LogEntry> entries = logAfter_ ? logAfter_(afterId) : std::vector<LogEntry>{};
  if (entries.size() > kLogLines) entries.erase(entries.begin(), entries.end() - kLogLines);
  html += "<pre id=\"log\">";
  for (const LogEntry& entry : entries) html += EscapeHtml(entry.Line()) + "\n";
  html += "</pre>";
  if (!entries.empty()) {
    html += "<p><a href=\"" + base + "?after=" + std::to_string(entries.back().id) +
            "\">只看新的日志</a></p>";
  }
  html += "</body></html>";
  return html;
}

}  // namespace vandri
