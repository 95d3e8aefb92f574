#include "core/engine/ActionRunner.h"

#include <pugixml.hpp>

#include "core/engine/Reporter.h"
#include "core/session/CaptchaFetch.h"
#include "core/session/CookieString.h"
#include "core/session/FormEncoding.h"
#include "core/session/GameRequest.h"
#include "core/settings/SettingsStore.h"

namespace vandri {

ActionRunner::ActionRunner(ActionWaits& waits, Reporter& report, SettingsStore& settings,
                           ChannelOptions& channel, std::string cookie, bool& tablesInDoubt)
    : waits_(waits),
      report_(report),
      settings_(settings),
      channel_(channel),
      cookie_(std::move(cookie)),
      tablesInDoubt_(tablesInDoubt) {}

ActionRunner::Scope::Scope(ActionRunner& runner) : Scope(runner, true) {}

ActionRunner::Scope::Scope(ActionRunner& runner, bool clearsCookies)
    : runner_(runner), outer_(runner.inAction_), clearsCookies_(clearsCookies) {
  runner.inAction_ = true;
}

ActionRunner::Scope::~Scope() {
  runner_.inAction_ = outer_;
  // A retry's captcha cookies belong to the request they were typed for.
  if (!outer_ && clearsCookies_) runner_.captchaCookies_.clear();
}

std::string ActionRunner::RequestCookie() const {
  return WithCookies(cookie_, captchaCookies_);
}

std::string ActionRunner::SendGame(std::string_view script, const std::vector<std::string>& items) {
  HttpClient client;
  PrepareRequest(client, RequestCookie(), channel_, compressor_);
  return GamePost(client, channel_, script, items);
}

std::string ActionRunner::Get(const std::string& url, Fetch fetch) {
  HttpClient client;
  switch (fetch) {
    case Fetch::kScriptAnswer:
      PrepareRequest(client, RequestCookie(), channel_, compressor_);
      break;
    case Fetch::kGameFile:
      PrepareFileRequest(client, RequestCookie(), channel_, compressor_);
      break;
    case Fetch::kMakerFile:
      PreparePlainClient(client, channel_);
      break;
  }
  return std::move(client.Get(url).body);
}

HttpResponse ActionRunner::GetGameFileAsSent(const std::string& url) {
  HttpClient client;
  PrepareFileRequest(client, RequestCookie(), channel_, compressor_);
  client.SetCompressor(nullptr);
  return client.Get(url);
}

void ActionRunner::ThrowIfQuitting() const {
  if (waits_.Quitting()) throw EngineQuit{};
}

bool ActionRunner::Post(const ActionTexts& texts, std::string_view script,
                        std::vector<std::string> items, const XmlAnswer& onSuccess) {
  return RunGame(
      texts,
      [this, script, items = std::move(items)](const std::string& code) {
        std::vector<std::string> sent = items;
        if (!code.empty()) sent.push_back("code=" + code);
        return SendGame(script, sent);
      },
      onSuccess);
}

bool ActionRunner::RunGame(const ActionTexts& texts, const Send& send, const XmlAnswer& onSuccess) {
  return Run(texts, send, [&](const std::string& body) {
    pugi::xml_document answer;
    LoadAnswer(answer, body);
    const Envelope envelope = ReadEnvelope(answer);
    if (envelope.code != 0)
      return AnswerVerdict::Refused(envelope.code, texts.messagePrefix + envelope.message);
    onSuccess(answer);
    return AnswerVerdict::Applied();
  });
}

bool ActionRunner::Run(const ActionTexts& texts, const Send& send, const Read& read,
                       FailureMeans failure) {
  const Scope scope(*this);
  const bool applied = SendAndRead(texts, send, read, failure);
  captchaCookies_.clear();
  return applied;
}

bool ActionRunner::SendAndRead(const ActionTexts& texts, const Send& send, const Read& read,
                               FailureMeans failure) {
  std::string code;  // the code of the retry under way; none on the first try
  for (;;) {
    AnswerVerdict verdict;
    try {
      verdict = read(send(code));
    } catch (const EngineQuit&) {
      throw;
    } catch (const std::exception& e) {
      ThrowIfQuitting();
      report_.Failure(texts.failure, e);
      // The game may have carried the request out all the same (a time-out, a cut answer, one
      // the engine could not apply): the tables are not to be trusted until read again.
      if (failure == FailureMeans::kTablesInDoubt) tablesInDoubt_ = true;
      return false;
    }
    switch (verdict.kind) {
      case AnswerVerdict::Kind::kApplied:
        return true;
      case AnswerVerdict::Kind::kDropped:
        return false;
      case AnswerVerdict::Kind::kRefused:
        break;
    }
    if (verdict.code == Envelope::kNeedCode) {
      const auto typed = AskForCode(texts);
      if (!typed) return false;
      // Each retry carries the session's cookies with this picture's; an earlier picture's
      // cookie of the same name is replaced, not sent twice.
      captchaCookies_ = typed->captchaCookies;
      // Encoded, so that whatever was typed stays one item: an "&" or "=" in it cannot add
      // items to the player's request.
      code = FormEncode(typed->code);
      continue;
    }
    if (verdict.code == Envelope::kSessionLost) {
      // The same request goes again once the engine is started, without a code and with the
      // session's cookie string alone.
      captchaCookies_.clear();
      code.clear();
      RequireRelogin();
      continue;
    }
    report_.Log(verdict.line);
    return false;
  }
}

void ActionRunner::RequireRelogin() {
  report_.Log("[魔卡]系统提示:需要重新打开软件重新登录。", events::SessionLost{});
  report_.TrayTip("需要重新打开软件重新登录。");
  waits_.WaitForRestart();
}

std::optional<commands::AnswerCode> ActionRunner::AskForCode(const ActionTexts& texts) {
  const LogEntry promptLine = report_.Log(texts.prompt);
  const TConfig config = settings_.Config();
  if (config.playSound) report_.PlaySound(settings_.CardNum().alertSound);
  if (config.trayBalloons)
    report_.TrayTip(texts.trayPrompt.empty() ? texts.prompt : texts.trayPrompt);

  VerificationRequest request;
  request.question = ++questions_;
  request.text = texts.prompt;
  const auto fetch = [this] { return FetchCaptcha(cookie_, channel_, compressor_); };
  try {
    request.image = fetch();
  } catch (const std::exception& e) {
    // No picture, no prompt: the action fails as a transport failure would.
    ThrowIfQuitting();
    report_.Failure(texts.failure, e);
    return std::nullopt;
  }
  // Asked once the picture is there to be shown: every question asked is then answered or
  // cancelled, or the engine closes.
  report_.Event(events::CodeAsked{request.question}, &promptLine);
  auto answer = waits_.WaitForCode(request, fetch);
  if (answer) {
    report_.Event(events::CodeAnswered{request.question, answer->source});
  } else {
    report_.Event(events::CodeCancelled{request.question});
  }
  return answer;
}

}  // namespace vandri
