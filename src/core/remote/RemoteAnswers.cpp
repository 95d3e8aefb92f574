/*
 * Serves the answer page for every account at once. Each desk holds at most one open captcha
 * question, keyed by a random token. VerificationNeeded opens or refreshes the question and
 * returns its link. Page requests reach Respond, which finds the question by token, shows the page
 * or picture, and turns a refresh or a submitted code into an engine command for the desk's owner.
 * mutex_ guards the desks, the link base and the closed flag. posting_ covers the hand-over of a
 * command so RemoveDesk can wait it out.
 */
#include "core/remote/RemoteAnswers.h"

#include <stdexcept>
#include <string_view>

#include "core/remote/RandomToken.h"
#include "core/session/FormEncoding.h"

namespace vandri {

namespace {

constexpr std::string_view kForbidden = "Forbidden\n";
constexpr std::string_view kHtml = "text/html; charset=utf-8";
// The window of the sliding per-minute attempt count in TakeAttempt.
constexpr std::int64_t kRateWindowMs = 60'000;

// Escapes the five characters that matter in HTML text and quoted attributes. Account, question
// text and log lines therefore appear as text, never as markup.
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

// A code as the pictures show them: a few ASCII letters and digits, nothing that could mean
// something in a request.
bool PlausibleCode(std::string_view code) {
  // Only ASCII A–Z, a–z and 0–9 pass, so any UTF-8 byte or punctuation is rejected.
  if (code.size() < RemoteAnswers::kMinCodeLength || code.size() > RemoteAnswers::kMaxCodeLength)
    return false;
  for (char c : code) {
    const bool letterOrDigit =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!letterOrDigit) return false;
  }
  return true;
}

// Every answer: nothing cached, nothing framed, no scripts, and the token in the address never
// leaves in a Referer.
PageReply Reply(int status, std::string_view contentType, std::string body) {
  // In the policy, img-src 'self' admits the captcha picture served under the same path, and
  // 'unsafe-inline' admits the page's inline style block.
  PageReply reply{status, std::string(contentType), std::move(body), {}};
  reply.headers = {{"Cache-Control", "no-store"},
                   {"Referrer-Policy", "no-referrer"},
                   {"X-Content-Type-Options", "nosniff"},
                   {"X-Frame-Options", "DENY"},
                   {"Content-Security-Policy",
                    "default-src 'none'; img-src 'self'; style-src 'unsafe-inline'; "
                    "form-action 'self'; base-uri 'none'; frame-ancestors 'none'"}};
  return reply;
}

PageReply Refusal() {
  // The same bare 403 answers a bad path, an unknown, answered or expired token, a closed page and
  // an unsupported method. A caller cannot tell these cases apart.
  return Reply(403, "text/plain; charset=utf-8", std::string(kForbidden));
}

// The "code" item of a form body, decoded; nothing when the body holds none or cannot be read.
std::optional<std::string> FormCode(std::string_view body) {
  std::optional<std::string> code;
  // Walks every &-separated item, and a later "code" replaces an earlier one: "code=ab&code=cd"
  // yields "cd". "code" with no '=' yields an empty code. One undecodable value yields nothing at
  // all.
  while (!body.empty()) {
    const std::size_t end = body.find('&');
    const std::string_view item = body.substr(0, end);
    body = end == std::string_view::npos ? std::string_view() : body.substr(end + 1);
    const std::size_t eq = item.find('=');
    // With no '=', substr(0, npos) compares the whole item.
    if (item.substr(0, eq) != "code") continue;
    try {
      code = FormDecode(eq == std::string_view::npos ? std::string_view() : item.substr(eq + 1));
    } catch (const FormDecodeError&) {
      return std::nullopt;
    }
  }
  return code;
}

// "/q/<token>" or "/q/<token>/<action>"; false for any other path.
bool SplitPath(const std::string& path, std::string& token, std::string& action) {
  constexpr std::string_view kPrefix = "/q/";
  if (!path.starts_with(kPrefix)) return false;
  std::string_view rest = std::string_view(path).substr(kPrefix.size());
  std::size_t slash = rest.find('/');
  token = std::string(rest.substr(0, slash));
  action = slash == std::string_view::npos ? "" : std::string(rest.substr(slash + 1));
  // "/q/abc/answer" gives token "abc" and action "answer". "/q/abc" gives an empty action. "/q//x"
  // and "/q/abc/a/b" are refused.
  return !token.empty() && action.find('/') == std::string::npos;
}

}  // namespace

bool IsLoopbackAddress(const std::string& address) {
  // Judged by text alone: any "127." address, "::1" or "localhost" counts as this machine.
  return address.starts_with("127.") || address == "::1" || address == "localhost";
}

bool IsWildcardAddress(const std::string& address) {
  return address == "0.0.0.0" || address == "::";
}

RemoteAnswers::RemoteAnswers(Clock& clock, PostCommand post, LogSource logAfter, LogLine log)
    : RemoteAnswers(clock, log) {
  AddDesk("", std::move(post), std::move(logAfter), std::move(log));
}

RemoteAnswers::RemoteAnswers(Clock& clock, LogLine log)
    : clock_(clock),
      log_(std::move(log)),
      server_([this](const PageRequest& request) { return Respond(request); }, Refusal()) {}

RemoteAnswers::~RemoteAnswers() {
  Stop();
}

void RemoteAnswers::Start(const AnswerPageOptions& options) {
  // Any running server is stopped first, so Start can also be used to restart.
  Stop();
  const int port = server_.Start(options.address, options.port);
  port_ = port;
  address_ = options.address;
  {
    std::lock_guard lock(mutex_);
    // SetLinkBase reads port_, so it must follow the assignment above.
    SetLinkBase(options);
    closed_ = false;
  }
  // The warning about a non-local address is logged once per object, not at every restart.
  if (!IsLoopbackAddress(options.address) && !wideOpenLogged_) {
    wideOpenLogged_ = true;
    log_("[系统]远程应答页面在 " + options.address + ":" + std::to_string(port) +
         " 上监听，不止本机可以访问；提醒里的链接是它唯一的钥匙，请勿转发。");
    if (IsWildcardAddress(options.address) && options.linkHost.empty()) {
      log_(
          "[系统]远程应答页面监听所有地址，提醒里的链接手机打不开：请在 remote.json 里设置 "
          "linkHost（本机在局域网里的地址或名字）。");
    }
  }
}

bool RemoteAnswers::ListensAs(const AnswerPageOptions& options) const {
  // port_ is 0 when stopped. An options port of 0 matches whatever port is bound.
  return port_ != 0 && options.address == address_ && (options.port == 0 || options.port == port_);
}

void RemoteAnswers::Renew(const AnswerPageOptions& options) {
  std::lock_guard lock(mutex_);
  SetLinkBase(options);
  closed_ = false;
  // Every open question is dropped, so links sent before unlock nothing, and the next
  // VerificationNeeded issues a new token.
  for (auto& [number, desk] : desks_) desk.open.reset();
}

void RemoteAnswers::Renew(int desk, const AnswerPageOptions& options) {
  std::lock_guard lock(mutex_);
  SetLinkBase(options);
  closed_ = false;
  // Only that desk's question is dropped. The link base and the closed flag still change for all
  // desks.
  if (auto it = desks_.find(desk); it != desks_.end()) it->second.open.reset();
}

void RemoteAnswers::SetLinkBase(const AnswerPageOptions& options) {
  std::string host = options.linkHost.empty() ? options.address : options.linkHost;
  if (host.find(':') != std::string::npos) host = "[" + host + "]";
  linkBase_ = "http://" + host + ":" + std::to_string(port_);
}

void RemoteAnswers::Stop() {
  server_.Stop();
  // ListensAs reads port_ 0 as not listening.
  port_ = 0;
}

void RemoteAnswers::Close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  // The server keeps listening, but Unlock refuses every token until a Renew clears closed_.
  for (auto& [number, desk] : desks_) desk.open.reset();
}

int RemoteAnswers::AddDesk(std::string account, PostCommand post, LogSource logAfter, LogLine log) {
  std::lock_guard lock(mutex_);
  // Numbers only grow, so a removed desk's number is never reused and a late request for it finds
  // nothing.
  const int number = nextDesk_++;
  desks_[number] =
      Desk{std::move(account), std::move(post), std::move(logAfter), std::move(log), std::nullopt};
  return number;
}

void RemoteAnswers::RemoveDesk(int desk) {
  {
    std::lock_guard lock(mutex_);
    desks_.erase(desk);
  }
  // An answer handed over just before may still be on its way to the desk's owner, who is
  // about to go: it arrives before this returns.
  std::lock_guard waiting(posting_);
}

const RemoteAnswers::Desk* RemoteAnswers::FindDesk(int desk) const {
  const auto it = desks_.find(desk);
  return it == desks_.end() ? nullptr : &it->second;
}

std::string RemoteAnswers::VerificationNeeded(int deskNumber, const VerificationRequest& request) {
  std::lock_guard lock(mutex_);
  const auto it = desks_.find(deskNumber);
  if (it == desks_.end()) return {};
  std::optional<OpenQuestion>& open = it->second.open;
  const std::int64_t now = clock_.SteadyMs();
  // A repeated request for the same question, still unanswered and unexpired, keeps the token and
  // the expiry, so a link already sent stays valid and only the picture changes, as after "刷". Any
  // other request starts a new token and a full kLinkLifetime.
  bool samePicture =
      open && open->question == request.question && !open->answered && now < open->expiresMs;
  if (!samePicture) {
    open = OpenQuestion{};
    open->question = request.question;
    open->token = NewRandomToken();
    open->expiresMs =
        now + std::chrono::duration_cast<std::chrono::milliseconds>(kLinkLifetime).count();
  }
  open->text = request.text;
  open->image = request.image;
  // The new number changes the picture's ?v= in the page, so the browser asks for the new image.
  ++open->pictureNumber;
  return LinkOf(open->token);
}

void RemoteAnswers::VerificationClosed(int deskNumber, int question) {
  std::lock_guard lock(mutex_);
  const auto it = desks_.find(deskNumber);
  // A close for an older question leaves a newer one open.
  if (it != desks_.end() && it->second.open && it->second.open->question == question) {
    it->second.open.reset();
  }
}

std::string RemoteAnswers::CurrentLink(int deskNumber) const {
  std::lock_guard lock(mutex_);
  const Desk* desk = FindDesk(deskNumber);
  // No link is given once the page is closed or the question is answered or expired.
  if (closed_ || desk == nullptr || !desk->open || desk->open->answered ||
      clock_.SteadyMs() >= desk->open->expiresMs) {
    return {};
  }
  return LinkOf(desk->open->token);
}

bool RemoteAnswers::AwaitsAnswer(int deskNumber, int question) const {
  std::lock_guard lock(mutex_);
  const Desk* desk = FindDesk(deskNumber);
  if (closed_ || desk == nullptr || !desk->open || desk->open->question != question) return false;
  // An answered question counts regardless of expiry; an unanswered one counts only until it
  // expires.
  return desk->open->answered || clock_.SteadyMs() < desk->open->expiresMs;
}

std::string RemoteAnswers::LinkOf(const std::string& token) const {
  return linkBase_ + "/q/" + token;
}

RemoteAnswers::Unlocked RemoteAnswers::Unlock(const std::string& token) {
  // Called with mutex_ held.
  if (closed_) return {};
  // Every desk's token is compared, so that the time taken says nothing of which one matched.
  Unlocked found;
  for (auto& [number, desk] : desks_) {
    if (desk.open && SameToken(token, desk.open->token)) found = {number, &desk, &*desk.open};
  }
  // An unknown token, an answered question and an expired one are refused alike.
  if (found.open == nullptr || found.open->answered || clock_.SteadyMs() >= found.open->expiresMs) {
    return {};
  }
  return found;
}

bool RemoteAnswers::TakeAttempt(OpenQuestion& open) {
  const std::int64_t now = clock_.SteadyMs();
  // Sliding window: times at least 60 s old fall out first, so a burst of attempts frees up one by
  // one as each ages out.
  while (!open.attemptsMs.empty() && now - open.attemptsMs.front() >= kRateWindowMs) {
    open.attemptsMs.pop_front();
  }
  if (open.attemptsMs.size() >= static_cast<std::size_t>(kAttemptsPerMinute)) return false;
  // Refresh and answer share this budget. GET requests do not count.
  open.attemptsMs.push_back(now);
  return true;
}

PageReply RemoteAnswers::Respond(const PageRequest& request) {
  std::string token;
  std::string action;
  if (!SplitPath(request.path, token, action)) return Refusal();

  std::optional<EngineCommand> command;
  PageReply reply;
  PostCommand post;
  LogLine log;
  int deskNumber = 0;
  {
    std::lock_guard lock(mutex_);
    const auto [number, desk, open] = Unlock(token);
    if (open == nullptr) return Refusal();
    const bool isPost = request.method == "POST";
    const bool isGet = request.method == "GET";
    if (isGet && action.empty()) {
      std::uint64_t afterId = 0;
      try {
        // A missing or non-numeric "after" makes stoull throw and reads as 0, so the log is shown
        // from its start, cut to kLogLines.
        afterId = std::stoull(request.Query("after"));
      } catch (const std::exception&) {
        afterId = 0;
      }
      return Reply(200, kHtml, PageHtml(*desk, *open, afterId, ""));
    }
    // The picture is served only while the token still unlocks.
    if (isGet && action == "captcha.jpg") return Reply(200, "image/jpeg", open->image.jpeg);
    if (!isPost || (action != "answer" && action != "refresh")) return Refusal();
    if (!TakeAttempt(*open))
      return Reply(429, kHtml, PageHtml(*desk, *open, 0, "提交太频繁，请稍后再试。"));
    if (action == "refresh") {
      command = commands::RefreshCaptcha{open->question};
      // The 303 sends the browser back to the question page with a GET, so a reload does not post
      // the refresh again.
      reply = Reply(303, "text/plain; charset=utf-8", "");
      reply.headers.emplace_back("Location", "/q/" + open->token);
    } else {
      // A rejected code does not mark the question answered, but it has already used one attempt.
      const std::optional<std::string> code = FormCode(request.body);
      if (!code || !PlausibleCode(*code)) {
        return Reply(400, kHtml,
                     PageHtml(*desk, *open, 0, "验证码只能是 4 到 8 位字母或数字，请重新输入。"));
      }
      // Marked answered under the lock, so a second submit with the same token is refused by
      // Unlock.
      open->answered = true;
      command =
          commands::AnswerCode{open->question, *code, open->image.cookies, AnswerSource::kPage};
      reply = Reply(200, kHtml,
                    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>已提交</title>"
                    "</head><body><p>验证码已提交。</p></body></html>");
    }
    // The callbacks are copied under the lock so they can be called after mutex_ is released.
    post = desk->post;
    log = desk->log;
    deskNumber = number;
  }
  const bool answered = std::holds_alternative<commands::AnswerCode>(*command);
  // posting_ is held across the check and the post. Once RemoveDesk returns, no command reaches
  // that desk's callbacks.
  std::lock_guard posting(posting_);
  {
    // A desk that left between the two locks has an owner that may be gone: nothing goes to it.
    std::lock_guard lock(mutex_);
    if (desks_.find(deskNumber) == desks_.end()) return reply;
  }
  // A refresh posts RefreshCaptcha; only a submitted code is logged.
  if (post) post(std::move(*command));
  if (answered && log) log("[系统]验证码已从远程应答页面提交。");
  return reply;
}

std::string RemoteAnswers::PageHtml(const Desk& desk, const OpenQuestion& open,
                                    std::uint64_t afterId, const std::string& note) {
  // Links are paths without a host, so the page works under whatever address the phone used.
  std::string base = "/q/" + open.token;
  std::string html =
      "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
      "<title>验证码</title><style>body{font-family:sans-serif;margin:1em}"
      "input{font-size:1.4em;width:8em}button{font-size:1.2em}"
      "pre{white-space:pre-wrap;font-size:.8em}</style></head><body>";
  if (!desk.account.empty()) {
    html += "<p id=\"account\">QQ " + EscapeHtml(desk.account) + "</p>";
  }
  html += "<p>" + EscapeHtml(open.text) + "</p>";
  if (!note.empty()) html += "<p><strong>" + EscapeHtml(note) + "</strong></p>";
  html += "<p><img id=\"captcha\" alt=\"验证码\" src=\"" + base +
          "/captcha.jpg?v=" + std::to_string(open.pictureNumber) + "\"></p>";
  html += "<form method=\"post\" action=\"" + base +
          "/answer\"><input name=\"code\" maxlength=\"8\" autocomplete=\"off\" "
          "autocapitalize=\"off\" autofocus> <button type=\"submit\" id=\"submit\">确定</button>"
          "</form>";
  html += "<form method=\"post\" action=\"" + base +
          "/refresh\"><button type=\"submit\" id=\"refresh\">刷</button></form>";
  std::vector<LogEntry> entries = desk.logAfter ? desk.logAfter(afterId) : std::vector<LogEntry>{};
  // Only the newest kLogLines entries after afterId are kept: with 50 entries and a limit of 20,
  // the first 30 are erased.
  if (entries.size() > kLogLines) entries.erase(entries.begin(), entries.end() - kLogLines);
  html += "<pre id=\"log\">";
  for (const LogEntry& entry : entries) html += EscapeHtml(entry.Line()) + "\n";
  html += "</pre>";
  if (!entries.empty()) {
    // The link carries the last shown id, so the next load lists only entries that came after it.
    html += "<p><a href=\"" + base + "?after=" + std::to_string(entries.back().id) +
            "\">只看新的日志</a></p>";
  }
  html += "</body></html>";
  return html;
}

}  // namespace vandri
