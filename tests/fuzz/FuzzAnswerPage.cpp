#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine/LogRing.h"
#include "core/remote/AnswerServer.h"
#include "core/remote/RemoteAnswers.h"
#include "core/session/Clock.h"
#include "fuzz/FuzzSupport.h"

// The input is a script for one page, its steps separated by lines "--":
//   ASK <question> <text>   a question (or a new picture of the open one) with that prompt
//   CLOSE <question>        the engine closes the question
//   WAIT <seconds>          the clock moves on
//   LOG <text>              a log line the page may show
//   <method> <target>       a request as a phone sends it; the lines after it are its body
// "{token}" in a request stands for the token of the last link handed out, so that the fuzzer
// reaches past the refusal. Question 1 is open before the first step.
namespace {

using namespace vandri;

constexpr std::string_view kStepEnd = "\n--\n";
constexpr std::string_view kTokenMark = "{token}";
// Around every text the input shows on the page, so that the page's own markup is told apart.
constexpr char kTextStart = '\x01';
constexpr char kTextEnd = '\x02';

std::string Marked(std::string_view text) {
  std::string out(1, kTextStart);
  for (char c : text) {
    if (c != kTextStart && c != kTextEnd) out += c;
  }
  return out += kTextEnd;
}

// Leading decimal digits of `text`, at most `limit`; `limit` for anything larger.
int Number(std::string_view text, int limit) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc::result_out_of_range) return limit;
  return error != std::errc() || value < 0 ? 0 : std::min(value, limit);
}

std::string Replaced(std::string_view text, std::string_view mark, const std::string& with) {
  std::string out;
  for (std::size_t at; (at = text.find(mark)) != std::string_view::npos;) {
    out.append(text.substr(0, at)).append(with);
    text.remove_prefix(at + mark.size());
  }
  return out.append(text);
}

// "%HH" to its byte, as the server unescapes a path and query items before any handler; a '%'
// that begins no pair stays; in a query item '+' is a space.
std::string Unescaped(std::string_view text, bool query) {
  const auto hex = [](char c) {
    return c >= '0' && c <= '9'   ? c - '0'
           : c >= 'a' && c <= 'f' ? c - 'a' + 10
           : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                  : -1;
  };
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
      out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
      i += 2;
    } else {
      out += query && text[i] == '+' ? ' ' : text[i];
    }
  }
  return out;
}

// The request line's target as the server splits it before any handler: the path unescaped,
// the query into its items.
void ParseTarget(const std::string& target, PageRequest& request) {
  const std::size_t mark = target.find('?');
  request.path = Unescaped(std::string_view(target).substr(0, mark), false);
  if (mark == std::string::npos) return;
  std::string_view query = std::string_view(target).substr(mark + 1);
  while (!query.empty()) {
    const std::string_view item = query.substr(0, query.find('&'));
    query.remove_prefix(std::min(query.size(), item.size() + 1));
    if (item.empty()) continue;
    const std::size_t equals = item.find('=');
    request.query.emplace_back(
        Unescaped(item.substr(0, equals), true),
        equals == std::string_view::npos ? "" : Unescaped(item.substr(equals + 1), true));
  }
}

struct Posted {
  std::int64_t atMs;
  std::string token;
};

class Run {
 public:
  Run()
      : page_(
            clock_, [this](EngineCommand command) { commands_.push_back(std::move(command)); },
            [this](std::uint64_t id) { return ring_.After(id); }, [](const std::string&) {}) {
    ring_.Append(BeijingTime{}, Marked("[系统]开始运行。"));
    Ask(1, "[魔卡]获取主人信息需要输入验证码。");
  }

  void Step(std::string_view step) {
    const std::size_t space = step.find(' ');
    const std::string_view word = step.substr(0, space);
    const std::string_view rest = space == std::string_view::npos ? "" : step.substr(space + 1);
    if (word == "ASK") {
      const std::size_t gap = rest.find(' ');
      Ask(Number(rest, 1000), gap == std::string_view::npos ? "" : rest.substr(gap + 1));
    } else if (word == "CLOSE") {
      page_.VerificationClosed(Number(rest, 1000));
    } else if (word == "WAIT") {
      clock_.Advance(std::chrono::seconds(Number(rest, 100'000)));
    } else if (word == "LOG") {
      ring_.Append(BeijingTime{}, Marked(rest));
    } else if (word == "GET" || word == "HEAD" || word == "POST") {  // what the server routes
      Request(word, rest);
    }
  }

 private:
  void Ask(int question, std::string_view text) {
    const std::string link = page_.VerificationNeeded(
        {question,
         Marked(text),
         {"\xff\xd8picture-" + std::to_string(question), "vs=q" + std::to_string(question)}});
    token_ = link.substr(link.rfind('/') + 1);
    questionOf_[token_] = question;
  }

  void Request(std::string_view method, std::string_view rest) {
    const std::size_t lineEnd = rest.find('\n');
    const std::string target =
        Replaced(rest.substr(0, std::min(lineEnd, rest.find(' '))), kTokenMark, token_);
    PageRequest request;
    request.method = std::string(method);
    if (lineEnd != std::string_view::npos) {
      request.body = Replaced(rest.substr(lineEnd + 1), kTokenMark, token_);
    }
    if (target.empty()) return;
    ParseTarget(target, request);

    // Only the link of a question that may still be answered opens anything.
    const std::string link = page_.CurrentLink();
    const std::string open = link.empty() ? "" : link.substr(link.rfind('/') + 1);
    const std::size_t before = commands_.size();
    const PageReply response = page_.Respond(request);
    const auto header = [&](const std::string& name) {
      for (const auto& [key, value] : response.headers) {
        if (key == name) return value;
      }
      return std::string();
    };
    if (header("Cache-Control") != "no-store" || header("Referrer-Policy") != "no-referrer") {
      fuzz::Broken("an answer lacks the page's headers");
    }
    if (!header("Set-Cookie").empty()) fuzz::Broken("the page set a cookie");
    const bool opened = !link.empty() && (request.path == "/q/" + open ||
                                          request.path.starts_with("/q/" + open + "/"));
    if (!opened && (response.status != 403 || response.body != "Forbidden\n")) {
      fuzz::Broken("a request without the open link's token was not refused");
    }
    if (response.contentType.starts_with("text/html")) {
      CheckEscaped(response.body);
    }
    if (commands_.size() == before) return;
    if (!opened || commands_.size() != before + 1) fuzz::Broken("a request posted what it may not");
    CheckPosted(commands_.back(), open);
  }

  // Every text from outside shows escaped: no markup of its own.
  static void CheckEscaped(const std::string& html) {
    for (std::size_t start = 0; (start = html.find(kTextStart, start)) != std::string::npos;) {
      const std::size_t end = html.find(kTextEnd, start);
      if (end == std::string::npos) fuzz::Broken("a text from outside shows cut");
      if (html.find_first_of("<>\"'", start) < end) {
        fuzz::Broken("a text from outside shows unescaped");
      }
      start = end;
    }
  }

  void CheckPosted(const EngineCommand& command, const std::string& token) {
    const int question = questionOf_.at(token);
    if (const auto* answer = std::get_if<commands::AnswerCode>(&command)) {
      if (answer->question != question ||
          answer->captchaCookies != "vs=q" + std::to_string(question)) {
        fuzz::Broken("an answer went to another question than its link's");
      }
      // Letters and digits only: nothing posted can add an item to the game's request.
      if (answer->code.size() < RemoteAnswers::kMinCodeLength ||
          answer->code.size() > RemoteAnswers::kMaxCodeLength ||
          !std::all_of(answer->code.begin(), answer->code.end(),
                       [](unsigned char c) { return std::isalnum(c) != 0; })) {
        fuzz::Broken("a code that no picture shows was posted");
      }
      if (!page_.CurrentLink().empty() || !page_.AwaitsAnswer(question)) {
        fuzz::Broken("an answered link still opens the page, or the answer is not awaited");
      }
    } else if (const auto* refresh = std::get_if<commands::RefreshCaptcha>(&command)) {
      if (refresh->question != question) {
        fuzz::Broken("a new picture was asked for another question");
      }
    } else {
      fuzz::Broken("the page posted a command it has no button for");
    }
    const std::int64_t now = clock_.RawUnixMs();
    int lastMinute = 0;
    for (const Posted& posted : posted_) {
      lastMinute += posted.token == token && now - posted.atMs < 60'000;
    }
    if (lastMinute >= RemoteAnswers::kAttemptsPerMinute) {
      fuzz::Broken("more posts in a minute than allowed");
    }
    posted_.push_back({now, token});
  }

  VirtualClock clock_{1'700'000'000'000};
  LogRing ring_;
  std::vector<EngineCommand> commands_;
  RemoteAnswers page_;
  std::string token_;
  std::map<std::string, int> questionOf_;
  std::vector<Posted> posted_;
};

}  // namespace

VANDRI_FUZZ_TARGET(answerpage) {
  std::string_view script = vandri::fuzz::Text(data, size);
  Run run;
  while (!script.empty()) {
    const std::size_t end = script.find(kStepEnd);
    run.Step(script.substr(0, end));
    script.remove_prefix(end == std::string_view::npos ? script.size() : end + kStepEnd.size());
  }
  return 0;
}
