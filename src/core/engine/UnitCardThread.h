#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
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
    kTick,          // tick or untick a box slot: `box` 0 exchange box, 1 safe box
    kStore,         // "存": ticked exchange-box cards into the safe box
    kTake,          // "取": ticked safe-box cards into the exchange box
    kDrawCard,      // "取" beside the chances: one random card now
  };
  EngineCommand(Kind k = Kind::kStart, std::string c = {}) : kind(k), cookie(std::move(c)) {}
  static EngineCommand Tick(int box, int slot, bool on) {
    EngineCommand command(Kind::kTick);
    command.box = box;
    command.slot = slot;
    command.on = on;
    return command;
  }
  Kind kind;
  std::string cookie;
  int box = 0;
  int slot = 0;
  bool on = false;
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
  // Quits and joins. A class that overrides the steps below calls Quit() in its own destructor,
  // so that the thread never runs an override whose object is already gone.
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
  // Cycle step 3, which sets Interval (Market.cpp).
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
  // The common action: POSTs `items` to `script`, with "code=" and the typed code added at the
  // end when the verification retry sends it again.
  void PostAction(const ActionTexts& texts, std::string_view script, std::vector<std::string> items,
                  const ActionAnswer& onSuccess);
  // POSTs the items to a game script with the game profile and the current cookie string.
  std::string SendGame(std::string_view script, const std::vector<std::string>& items);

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

  // Progress lists, on the engine's tables with the settings as they are now.
  void BuildProgress(int set);
  void CountProgress(int set);
  void CountBoth() {
    CountProgress(1);
    CountProgress(2);
  }

  // Own stove: refine and take-down.
  void RefineCard(const std::string& code);
  void OnRefineAnswer(const pugi::xml_document& answer);
  void TakeDownCard(const std::string& code);
  void OnTakeDownAnswer(const pugi::xml_document& answer);
  // The source slot choice of a refine or a steal: safe box first; nothing when a source is in
  // neither box. Appends "slotN=", "slottypeN=" items and fills `slots` ("12_1", "3_0").
  bool ChooseSourceSlots(const TCombInfo& recipe, std::vector<std::string>& items,
                         std::vector<std::string>& slots) const;
  void EmptySourceSlots(const std::vector<std::string>& slots);
  // Puts a card that came off a stove into the box the answer names; AnswerError for a slot
  // that is not there. Answers the row it went to.
  const TableRow<TBoxSlot>& PlaceDeliveredCard(const pugi::xml_document& answer);
  void ShowPlayerTotals(const pugi::xml_document& answer);

  // Buying and selling.
  bool MakeRoom(bool forDraw);
  void SellCheck(bool force);
  void SellCard(const std::string& code);
  void OnSellAnswer(const pugi::xml_document& answer);
  void BuyCard(const std::string& code);
  void OnBuyAnswer(const pugi::xml_document& answer);

  // Collection submission and storage moves.
  void SubmitCheck();
  void SubmitCollection(const std::string& code);
  void OnSubmitAnswer(const pugi::xml_document& answer);
  void TakeFromSafe();
  void PutIntoSafe();
  void MoveTicked(std::int32_t type);
  void MoveCard(const std::string& code);
  void OnMoveAnswer(const pugi::xml_document& answer);

  // The market and the exchange with it.
  void ReadMarket(const std::string& code);
  void OnMarketAnswer();
  void ExchangeCheck();
  void ExchangeCards(const std::string& code);
  void OnExchangeAnswer(const pugi::xml_document& answer);

  // Planning and the stove check.
  void PlanNextAction();
  void CheckStoves();

  // Friends' stoves.
  void CheckFriendStoves();
  void StealStove(const std::string& code);
  void OnStealAnswer(const pugi::xml_document& answer);
  void CollectStolenCard(const std::string& code);
  void OnCollectAnswer(const pugi::xml_document& answer);
  void PinCard(const std::string& code);
  void OnPinAnswer(const pugi::xml_document& answer);
  // Passes A and B (or C and D) of the friend-stove check; answers whether a steal ended it.
  bool StealFromList(const Table<TCardProgress>& list);

  // Daily rewards and random cards.
  void MoneyDraw();
  void OnMoneyDrawAnswer(const pugi::xml_document& answer);
  void VipDailyGift(const std::string& code);
  void OnVipDailyGiftAnswer(const pugi::xml_document& answer);
  void RandomCardCheck();
  void DrawRandomCard(const std::string& code);
  void OnRandomCardAnswer(const pugi::xml_document& answer);
  int RandomChances() const;

  std::int64_t Now() const { return ctx_.clock.UnixNow(); }
  int Hour() const { return DecodeDateTime(ctx_.clock.BeijingNow()).hour; }
  int FreeOwnStoves(bool guestOnlyWhileRefining) const;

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
  // A game request failed without a readable outcome; the next cycle reads the main page first.
  bool stateStale_ = false;
  // Own stove.
  std::int32_t RefineCardId = 0;
  std::vector<std::string> RefineSlots;
  std::int32_t PickSlot = 0;
  // Buying and selling.
  std::int32_t BuyCardId = 0;
  std::int32_t SellSlot = 0;
  // Collection submission and storage moves.
  std::int32_t MoveType = 0;
  std::int32_t MoveExchangeSlot = 0;
  std::int32_t MoveSafeSlot = 0;
  std::int32_t SubmitTheme = 0;
  // Market.
  nlohmann::json MarketJson;
  std::int32_t ExchangeTarget = 0;
  std::vector<std::string> ExchangeSources;
  std::int32_t ExchangeBatch = 0;
  // Friends' stoves.
  std::int32_t StealCardId = 0;
  std::vector<std::string> StealSlots;
  std::string StealFriendUin;

 private:
  void Execute();
  void RunCycle();
  void RunCommands();
  void WaitWhilePaused();
  void SetPaused(bool paused);
  void SendAndHandle(const ActionTexts& texts, const ActionSend& send,
                     const ActionAnswer& onSuccess, const std::string& code);
  std::optional<VerificationAnswer> AskForCode(const ActionTexts& texts);

 protected:
  // The verification retry: asks for a code and, with one, calls `resend` while the cookie
  // string carries the captcha's cookies.
  void RetryWithCode(const ActionTexts& texts,
                     const std::function<void(const std::string&)>& resend);

 private:
  std::thread thread_;
  std::atomic<bool> paused_{true};
  std::atomic<bool> quitting_{false};
  Wakeup wake_;
  std::mutex commandsMutex_;
  std::deque<EngineCommand> commands_;
  int cookieGeneration_ = 0;  // counts the cookie strings a front handed over
  bool inAction_ = false;
  std::deque<EngineCommand> actionCommands_;  // refresh, store and take, run one at a time
  int cycles_ = 0;
};

inline constexpr const char* kTrayTitle = "魔法Vandri提示";

// Whether the day check finds a new day: the date part of the last-reward text differs from
// today's. Before the main page has been read there is no text, and no new day either, so that
// nothing is drawn on a guess.
bool IsNewDay(const std::string& lastRewardText, TDateTime now);

}  // namespace vandri
