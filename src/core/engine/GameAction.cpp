// The request channel's rules for every game action: one failure line for a transport or parse
// failure, the verification retry for -1103, the pause and resend for -1001, the game's message
// for any other code.
#include "core/engine/UnitCardThread.h"

namespace vandri {

std::string TCardThread::SendGame(std::string_view script, const std::vector<std::string>& items) {
  HttpClient client;
  PrepareRequest(client, Cookie, ctx_.channel, Compressor);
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

void TCardThread::RunAction(const ActionTexts& texts, const ActionSend& send,
                            const ActionAnswer& onSuccess) {
  // Commands that send requests wait until this action is over, even while it waits for a
  // start after a lost session.
  const bool outer = inAction_;
  inAction_ = true;
  try {
    SendAndHandle(texts, send, onSuccess, "");
  } catch (...) {
    inAction_ = outer;
    throw;
  }
  inAction_ = outer;
}

void TCardThread::SendAndHandle(const ActionTexts& texts, const ActionSend& send,
                                const ActionAnswer& onSuccess, const std::string& code) {
  for (;;) {
    pugi::xml_document answer;
    Envelope envelope;
    try {
      LoadAnswer(answer, send(code));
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
      RetryWithCode(
          texts, [&](const std::string& typed) { SendAndHandle(texts, send, onSuccess, typed); });
      return;
    }
    if (envelope.code == Envelope::kSessionLost) {
      RequireRelogin();
      continue;  // the same request, without a code
    }
    AddLog(texts.messagePrefix + envelope.message);
    return;
  }
}

void TCardThread::RetryWithCode(const ActionTexts& texts,
                                const std::function<void(const std::string&)>& resend) {
  const auto typed = AskForCode(texts);
  if (!typed) return;
  // The retry carries the captcha's cookies; afterwards the string is what it was, unless the
  // front signed in anew meanwhile.
  const std::string saved = Cookie;
  const int generation = cookieGeneration_;
  if (!typed->captchaCookies.empty()) Cookie = saved + "; " + typed->captchaCookies;
  try {
    resend(typed->code);
  } catch (...) {
    if (generation == cookieGeneration_) Cookie = saved;
    throw;
  }
  if (generation == cookieGeneration_) Cookie = saved;
}

std::optional<VerificationAnswer> TCardThread::AskForCode(const ActionTexts& texts) {
  AddLog(texts.prompt);
  const TConfig config = ctx_.settings.Config();
  if (config.CheckPlay) ctx_.host.PlaySound(ctx_.settings.CardNum().CardMusic);
  if (config.CheckPopo) ShowTrayTip(texts.trayPrompt.empty() ? texts.prompt : texts.trayPrompt);

  VerificationRequest request;
  request.text = texts.prompt;
  try {
    request.image = FetchCaptcha(Cookie, ctx_.channel, Compressor);
  } catch (const std::exception&) {
    // No picture, no prompt: the action fails as a transport failure would.
    if (quitting_) throw EngineQuit{};
    AddLog(texts.failure);
    return std::nullopt;
  }
  request.refresh = [promptCookie = Cookie, channel = ctx_.channel,
                     compressor = &Compressor]() -> std::optional<CaptchaImage> {
    try {
      return FetchCaptcha(promptCookie, channel, *compressor);
    } catch (const std::exception&) {
      return std::nullopt;
    }
  };
  auto answer = ctx_.host.AskVerificationCode(request);
  if (quitting_) throw EngineQuit{};
  if (!answer || answer->code.empty()) return std::nullopt;
  return answer;
}

}  // namespace vandri
