#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <pugixml.hpp>
#include <string>
#include <thread>

#include "core/data/GameTables.h"
#include "core/engine/EngineHost.h"
#include "core/session/Clock.h"
#include "core/session/Compressor.h"
#include "core/session/GameRequest.h"
#include "core/settings/SettingsStore.h"

namespace vandri {

// A request a front posts to the engine; it runs at the engine's next waiting point.
struct EngineCommand {
  enum class Kind {
    kStart,
    kStop,
    kRefresh,
    kQuit,
    kRenewSession,  // a new cookie string after signing in again
  };
  EngineCommand(Kind k = Kind::kStart, std::string c = {}) : kind(k), cookie(std::move(c)) {}
  Kind kind;
  std::string cookie;
};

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

// The engine of one signed-in account. It owns the game state and runs the strategy cycle on
// its own thread; fronts talk to it only through EngineHost (engine to front) and Post (front
// to engine). Construction and every game request run on the engine thread.
class TCardThread {
 public:
  struct Context {
    EngineHost& host;
    Clock& clock;
    SettingsStore& settings;
    ChannelOptions channel;
  };

  TCardThread(Context context, std::string uin, std::string cookie);
  virtual ~TCardThread();
  TCardThread(const TCardThread&) = delete;
  TCardThread& operator=(const TCardThread&) = delete;

  // Starts the engine thread: the construction reads, then a paused wait for kStart.
  void Launch();
  // Any thread. Runs at the next waiting point, also while paused.
  void Post(EngineCommand command);
  // Any thread: quits and waits for the engine thread to end. The destructor does it too.
  void Quit();
  bool IsPaused() const { return paused_.load(); }
  const std::string& Account() const { return Uin; }

 protected:
  // Thrown out of any wait once the engine is quitting; the thread's body catches it.
  struct EngineQuit {};

  // Construction steps 2 to 8, on the engine thread before its first wait.
  virtual void ReadGameData();
  // Cycle step 3, which sets Interval.
  virtual void MarketCheck();
  // Cycle step 5, run only while Interval > 20.
  virtual void FullCycleSteps();
  // The refresh command's work.
  virtual void Refresh();

  // The three operations through which the engine reaches the front.
  void AddLog(const std::string& text);
  void ShowStatus(const std::string& text);
  void ShowTrayTip(const std::string& text);
  void RequireRelogin();
  // The day check: the date of the last reward against today's Beijing date.
  void CheckNewDay();

  // One game action: `send` makes and sends the request for a verification code ("" = none)
  // and answers the body; `onSuccess` reads an answer whose code is 0. Failures, codes -1103
  // and -1001 and the game's messages are handled here, by the request channel's rules.
  using ActionSend = std::function<std::string(const std::string& code)>;
  using ActionAnswer = std::function<void(const pugi::xml_document& answer)>;
  void RunAction(const ActionTexts& texts, const ActionSend& send, const ActionAnswer& onSuccess);
  // POSTs the items to a game script with the game profile and the current cookie string.
  std::string Post(std::string_view script, const std::vector<std::string>& items);

  // A pause that commands can interrupt; throws EngineQuit. Honours a pause of the engine.
  void Pause(std::chrono::milliseconds duration);
  void Checkpoint() { Pause(std::chrono::milliseconds(0)); }

  // The game data family: the construction reads, and the main page again on a refresh.
  void ReadFriends(const std::string& code);
  void ReadProps();
  void ReadCardCatalogue();
  void ReadGifts();
  void ReadMainPage(const std::string& code);
  void ReadSecondFriendStove(const std::string& code);
  void OnMainPageAnswer(const pugi::xml_document& answer);
  void FillFromMainPage(const pugi::xml_document& answer);
  // A catalogue file: no envelope, one failure line for any failure.
  void ReadFile(const std::string& url, bool gameProfile, const std::string& failure,
                const std::function<void(const pugi::xml_document&)>& parse);
  void PublishSnapshot();

  Context ctx_;
  std::string Uin;
  std::string Cookie;
  vandri::Compressor Compressor;  // one decoder for every game answer
  GameTables tables_;
  bool RedVip = false;
  std::int32_t Interval = 0;
  std::int32_t RegTime = 0;
  std::int32_t PhaseTime = 0;
  std::int32_t LastOwnStove = 0;

 private:
  void Execute();
  void RunCycle();
  void RunCommands();
  void WaitWhilePaused();
  void SetPaused(bool paused);
  void SendAndHandle(const ActionTexts& texts, const ActionSend& send,
                     const ActionAnswer& onSuccess, const std::string& code);
  std::optional<VerificationAnswer> AskForCode(const ActionTexts& texts);

  std::thread thread_;
  std::atomic<bool> paused_{true};
  std::atomic<bool> quitting_{false};
  Wakeup wake_;
  std::mutex commandsMutex_;
  std::deque<EngineCommand> commands_;
  int cookieGeneration_ = 0;  // counts the cookie strings a front handed over
  bool inAction_ = false;
  bool refreshPending_ = false;
  int cycles_ = 0;
};

inline constexpr const char* kTrayTitle = "魔法Vandri提示";

// Whether the day check finds a new day: the date part of the last-reward text differs from
// today's. Before the main page has been read there is no text, and no new day either, so that
// nothing is drawn on a guess.
bool IsNewDay(const std::string& lastRewardText, TDateTime now);

}  // namespace vandri
