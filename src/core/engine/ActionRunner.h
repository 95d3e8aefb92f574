#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine/EngineCommands.h"
#include "core/engine/EngineHost.h"
#include "core/session/ChannelOptions.h"
#include "core/session/Compressor.h"

namespace pugi {
class xml_document;
}

namespace vandri {

class Reporter;
class SettingsStore;

// Thrown out of any wait once the engine is quitting; the engine thread's body catches it.
struct EngineQuit {};

// The texts of one game action: the failure line, the verification prompt (log and balloon),
// and the prefix of the game's own messages ("[魔卡]", or none for the main page).
struct ActionTexts {
  ActionTexts(std::string failureText, std::string promptText, std::string trayText = {},
              std::string prefix = "[魔卡]")
      : failure(std::move(failureText)),
        prompt(std::move(promptText)),
        trayPrompt(std::move(trayText)),
        messagePrefix(std::move(prefix)) {}
  std::string failure;
  std::string prompt;
  std::string trayPrompt;  // empty: the same as `prompt`
  std::string messagePrefix;
};

// What an answer's reader made of its body.
struct AnswerVerdict {
  enum class Kind {
    kApplied,  // read and applied: the action is over
    kRefused,  // the game's code: -1103 and -1001 go by the channel's rules, any other logs `line`
    kDropped,  // nothing the action can use, and nothing to say about it
  };
  Kind kind = Kind::kApplied;
  int code = 0;
  std::string line;

  static AnswerVerdict Applied() { return {}; }
  static AnswerVerdict Refused(int code, std::string line) {
    return {Kind::kRefused, code, std::move(line)};
  }
  static AnswerVerdict Dropped() { return {Kind::kDropped, 0, {}}; }
};

// The engine's waits that an action needs while it runs; the engine thread provides them, so
// that commands keep running while an action waits.
class ActionWaits {
 public:
  virtual ~ActionWaits() = default;
  // Shows `request` and waits for its answer; nothing when it is cancelled or answered empty.
  // `newPicture` fetches another picture when the front asks for one (and may throw).
  virtual std::optional<commands::AnswerCode> WaitForCode(
      VerificationRequest& request, const std::function<CaptchaImage()>& newPicture) = 0;
  // Pauses the engine after a lost session and waits until it is started again.
  virtual void WaitForRestart() = 0;
  virtual bool Quitting() const = 0;
};

// Whether a transport or parse failure leaves the tables in doubt. Only a game request that
// may have been carried out does.
enum class FailureMeans { kTablesInDoubt, kNothingChanged };

// The request channel's rules for every game action: one failure line for a transport or parse
// failure, the verification retry for -1103, the pause and resend for -1001, the game's message
// for any other code. Any answer shape goes through the same loop: the reader is a parameter.
class ActionRunner {
 public:
  ActionRunner(ActionWaits& waits, Reporter& report, SettingsStore& settings,
               ChannelOptions& channel, std::string cookie, bool& tablesInDoubt);
  ActionRunner(const ActionRunner&) = delete;
  ActionRunner& operator=(const ActionRunner&) = delete;

  // Makes and sends the request for a verification code ("" = none), given form-encoded as it
  // goes after "code=", and answers the body.
  using Send = std::function<std::string(const std::string& code)>;
  using Read = std::function<AnswerVerdict(const std::string& body)>;
  // Runs one action; answers whether its answer was applied.
  bool Run(const ActionTexts& texts, const Send& send, const Read& read,
           FailureMeans failure = FailureMeans::kTablesInDoubt);

  // The game's XML actions: `onSuccess` reads an answer whose code is 0.
  using XmlAnswer = std::function<void(const pugi::xml_document& answer)>;
  bool RunGame(const ActionTexts& texts, const Send& send, const XmlAnswer& onSuccess);
  // The common action: POSTs `items` to `script`, with "code=" and the typed code added at the
  // end when the verification retry sends it again.
  bool Post(const ActionTexts& texts, std::string_view script, std::vector<std::string> items,
            const XmlAnswer& onSuccess);

  // POSTs the items to a game script with the game profile and the current cookie string.
  std::string SendGame(std::string_view script, const std::vector<std::string>& items);
  // What a GET fetches: its profile and its whole-request cap follow.
  enum class Fetch {
    kScriptAnswer,  // the game profile and cookies
    kGameFile,      // the same, for a file of a few MB
    kMakerFile,     // a plain client
  };
  std::string Get(const std::string& url, Fetch fetch);
  // A game file as it was sent, not decoded (its encoding beside it), for a reader that decodes
  // it piece by piece through Decoder().
  HttpResponse GetGameFileAsSent(const std::string& url);
  const Compressor& Decoder() const { return compressor_; }

  // Inside a catch of a failure: a quit that aborted the transfer ends the engine instead.
  void ThrowIfQuitting() const;
  bool Quitting() const { return waits_.Quitting(); }
  void SetCookie(std::string cookie) { cookie_ = std::move(cookie); }
  const HostAddresses& Hosts() const { return channel_.hosts; }
  bool InAction() const { return inAction_; }

  // Marks the steps of one action: commands that send requests wait until it is over, even
  // while it waits for a code or for a start after a lost session.
  class Scope {
   public:
    explicit Scope(ActionRunner& runner);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    ActionRunner& runner_;
    bool outer_;
    bool clearsCookies_;
    friend class ActionRunner;
    Scope(ActionRunner& runner, bool clearsCookies);
  };
  // A command's scope: like an action's, but the captcha cookies stay as the action left them.
  static Scope CommandScope(ActionRunner& runner) { return Scope(runner, false); }

 private:
  // The cookie string a request carries now: the session's, with the cookies of the captcha
  // whose code is being sent.
  std::string RequestCookie() const;
  // Asks the front for a code and waits for its answer; nothing when the user cancels or no
  // picture could be fetched (that action's failure line is logged).
  std::optional<commands::AnswerCode> AskForCode(const ActionTexts& texts);
  void RequireRelogin();
  bool SendAndRead(const ActionTexts& texts, const Send& send, const Read& read,
                   FailureMeans failure);

  ActionWaits& waits_;
  Reporter& report_;
  SettingsStore& settings_;
  ChannelOptions& channel_;
  std::string cookie_;
  bool& tablesInDoubt_;
  Compressor compressor_;       // one decoder for every game answer
  std::string captchaCookies_;  // carried by the requests of a verification retry
  int questions_ = 0;
  bool inAction_ = false;
};

}  // namespace vandri
