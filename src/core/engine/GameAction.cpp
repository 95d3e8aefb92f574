// The request channel's rules for every game action: one failure line for a transport or parse
// failure, the verification retry for -1103, the pause and resend for -1001, the game's message
// for any other code.
#include <pugixml.hpp>

#include "core/engine/UnitCardThread.h"
#include "core/session/CaptchaFetch.h"
#include "core/session/CookieString.h"
#include "core/session/FormEncoding.h"
#include "core/session/GameRequest.h"

namespace vandri {

std::string TCardThread::RequestCookie() const {
  return WithCookies(Cookie, captchaCookies_);
}

std::string TCardThread::SendGame(std::string_view script, const std::vector<std::string>& items) {
  HttpClient client;
  PrepareRequest(client, RequestCookie(), ctx_.channel, Compressor);
  return GamePost(client, ctx_.channel, script, items);
}

void TCardThread::PostAction(const ActionTexts& texts, std::string_view script,
                             std::vector<std::string> items, const ActionAnswer& onSuccess) {
  RunAction(
      texts,
      [this, script, items = std::move(items)](const std::string& code) {
        std::vector<std::string> sent = items;
        if (!code.empty()) sent.push_back("code=" + code);
        return SendGame(script, sent);
      },
      onSuccess);
}

void TCardThread::SwitchableAction(bool enabled, const std::string& offLine,
                                   const std::string& endStatus,
                                   const std::function<void()>& request) {
  if (enabled) {
    request();
  } else {
    AddLog(offLine);
  }
  ShowStatus(endStatus);
}

TCardThread::ActionScope::ActionScope(TCardThread& engine)
    : engine_(engine), outer_(engine.inAction_) {
  engine.inAction_ = true;
}

TCardThread::ActionScope::~ActionScope() {
  engine_.inAction_ = outer_;
  // A retry's captcha cookies belong to the request they were typed for.
  if (!outer_) engine_.captchaCookies_.clear();
}

void TCardThread::RunAction(const ActionTexts& texts, const ActionSend& send,
                            const ActionAnswer& onSuccess, const ActionText& plainSuccess) {
  const ActionScope scope(*this);
  SendAndHandle(texts, send, onSuccess, plainSuccess);
  captchaCookies_.clear();
}

void TCardThread::SendAndHandle(const ActionTexts& texts, const ActionSend& send,
                                const ActionAnswer& onSuccess, const ActionText& plainSuccess) {
  std::string code;  // the code of the retry under way; none on the first try
  for (;;) {
    pugi::xml_document answer;
    Envelope envelope;
    try {
      const std::string body = send(code);
      if (plainSuccess && plainSuccess(body)) return;
      LoadAnswer(answer, body);
      envelope = ReadEnvelope(answer);
      if (envelope.code == 0) {
        onSuccess(answer);
        return;
      }
    } catch (const EngineQuit&) {
      throw;
    } catch (const std::exception&) {
      if (quitting_) throw EngineQuit{};
      AddLog(texts.failure);
      // The game may have carried the request out all the same (a time-out, a cut answer, one
      // the engine could not apply): the tables are not to be trusted until read again.
      stateStale_ = true;
      return;
    }
    if (envelope.code == Envelope::kNeedCode) {
      const auto typed = AskForCode(texts);
      if (!typed) return;
      // Each retry carries the session's cookies with this picture's; an earlier picture's
      // cookie of the same name is replaced, not sent twice.
      captchaCookies_ = typed->captchaCookies;
      // Encoded, so that whatever was typed stays one item: an "&" or "=" in it cannot add
      // items to the player's request.
      code = FormEncode(typed->code);
      continue;
    }
    if (envelope.code == Envelope::kSessionLost) {
      // The same request goes again once the engine is started, without a code and with the
      // session's cookie string alone.
      captchaCookies_.clear();
      code.clear();
      RequireRelogin();
      continue;
    }
    AddLog(texts.messagePrefix + envelope.message);
    return;
  }
}

std::optional<commands::AnswerCode> TCardThread::AskForCode(const ActionTexts& texts) {
  AddLog(texts.prompt);
  const TConfig config = ctx_.settings.Config();
  if (config.CheckPlay) ctx_.host.PlaySound(ctx_.settings.CardNum().CardMusic);
  if (config.CheckPopo) ShowTrayTip(texts.trayPrompt.empty() ? texts.prompt : texts.trayPrompt);

  VerificationRequest request;
  request.question = ++questions_;
  request.text = texts.prompt;
  try {
    request.image = FetchCaptcha(Cookie, ctx_.channel, Compressor);
  } catch (const std::exception&) {
    // No picture, no prompt: the action fails as a transport failure would.
    if (quitting_) throw EngineQuit{};
    AddLog(texts.failure);
    return std::nullopt;
  }
  return WaitForCode(request);
}

std::optional<commands::AnswerCode> TCardThread::WaitForCode(VerificationRequest& request) {
  question_ = OpenQuestion{request.question, std::nullopt, false, false};
  // However the wait ends (a quit included), the front's prompt closes.
  struct Close {
    TCardThread& engine;
    int id;
    ~Close() {
      engine.question_.reset();
      engine.ctx_.host.VerificationClosed(id);
    }
  } close{*this, request.question};

  ctx_.host.VerificationNeeded(request);
  for (;;) {
    wake_.Reset();
    RunCommands();  // a quit throws out of here at once
    if (question_->cancelled) return std::nullopt;
    if (question_->answer) {
      if (question_->answer->code.empty()) return std::nullopt;
      return question_->answer;
    }
    if (question_->refresh) {
      question_->refresh = false;
      try {
        request.image = FetchCaptcha(Cookie, ctx_.channel, Compressor);
        ctx_.host.VerificationNeeded(request);
      } catch (const std::exception&) {
        if (quitting_) throw EngineQuit{};
        // The old picture stays; its code may still be typed.
      }
      continue;
    }
    wake_.Wait();
  }
}

}  // namespace vandri
