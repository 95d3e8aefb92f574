#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/data/GameTables.h"
#include "core/engine/EngineCommands.h"
#include "core/engine/EngineHost.h"
#include "core/engine/LogRing.h"
#include "core/session/ChannelOptions.h"
#include "core/session/Clock.h"
#include "core/session/Compressor.h"
#include "core/session/DateTime.h"
#include "core/settings/SettingsStore.h"

namespace pugi {
class xml_document;
}

namespace vandri {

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
// to engine). The construction reads and every game request run on the engine thread.
class TCardThread {
 public:
  struct Context {
    EngineHost& host;
    Clock& clock;
    SettingsStore& settings;
    ChannelOptions channel;
  };

  TCardThread(Context context, std::string uin, std::string cookie);
  // Asks the thread to quit and waits for it. A class that overrides the steps below quits in
  // its own destructor, so that the thread never runs an override whose object is gone.
  virtual ~TCardThread();
  TCardThread(const TCardThread&) = delete;
  TCardThread& operator=(const TCardThread&) = delete;

  // Starts the engine thread: the construction reads, then a paused wait for Start.
  void Launch();
  // Any thread. Runs at the next waiting point, also while paused.
  void Post(EngineCommand command);
  // Any thread, returns at once: every wait wakes and a transfer under way is aborted; the thread
  // ends at its next waiting point and tells the host Stopped().
  void RequestQuit();
  // Waits for the thread to end. Not on the engine thread.
  void Join();
  void Quit() {
    RequestQuit();
    Join();
  }
  bool IsPaused() const { return paused_.load(); }
  const std::string& Account() const { return Uin; }
  // Any thread: the log entries after `id` that the engine still keeps.
  std::vector<LogEntry> LogAfter(std::uint64_t id) const { return log_.After(id); }

 protected:
  // Thrown out of any wait once the engine is quitting; the thread's body catches it.
  struct EngineQuit {};

  // The reads when the engine starts, on its thread before its first wait.
  virtual void ReadGameData();
  // The cycle's market check, which sets Interval (Market.cpp).
  virtual void MarketCheck();
  // The rest of the cycle, run only while Interval > 20.
  virtual void FullCycleSteps();
  // The refresh command's work.
  virtual void Refresh();

  // The operations through which the engine reaches the front.
  void AddLog(const std::string& text);
  // A card's name for a log line, from the catalogue (empty for a card it lacks).
  std::string CardName(std::int32_t cardId) const;
  void ShowStatus(const std::string& text);
  void ShowTrayTip(const std::string& text);
  void RequireRelogin();
  // The day check: the date of the last reward against today's Beijing date.
  void CheckNewDay();

  // One game action: `send` makes and sends the request for a verification code ("" = none),
  // given form-encoded as it goes after "code=", and answers the body; `onSuccess` reads an answer
  // whose code is 0. Failures, codes -1103 and -1001 and the game's messages are handled here, by
  // the request channel's rules.
  using ActionSend = std::function<std::string(const std::string& code)>;
  using ActionAnswer = std::function<void(const pugi::xml_document& answer)>;
  // Reads a success straight from the answer's text when it has the plain shape the game
  // writes, and answers whether it did; an answer it leaves goes the document's way.
  using ActionText = std::function<bool(const std::string& body)>;
  void RunAction(const ActionTexts& texts, const ActionSend& send, const ActionAnswer& onSuccess,
                 const ActionText& plainSuccess = {});
  // Marks the steps of one action: commands that send requests wait until it is over, even
  // while it waits for a code or for a start after a lost session.
  class ActionScope {
   public:
    explicit ActionScope(TCardThread& engine);
    ~ActionScope();
    ActionScope(const ActionScope&) = delete;
    ActionScope& operator=(const ActionScope&) = delete;

   private:
    TCardThread& engine_;
    bool outer_;
  };
  // The common action: POSTs `items` to `script`, with "code=" and the typed code added at the
  // end when the verification retry sends it again.
  void PostAction(const ActionTexts& texts, std::string_view script, std::vector<std::string> items,
                  const ActionAnswer& onSuccess);
  // An action that a setting can switch off: the "[系统]" line instead of the request, then the
  // step's closing status either way.
  void SwitchableAction(bool enabled, const std::string& offLine, const std::string& endStatus,
                        const std::function<void()>& request);
  // POSTs the items to a game script with the game profile and the current cookie string.
  std::string SendGame(std::string_view script, const std::vector<std::string>& items);
  // The cookie string a request carries now: the session's, with the cookies of the captcha
  // whose code is being sent.
  std::string RequestCookie() const;
  // Asks the front for a code and waits for its answer; nothing when the user cancels or no
  // picture could be fetched (that action's failure line is logged).
  std::optional<commands::AnswerCode> AskForCode(const ActionTexts& texts);

  // A pause that commands can interrupt; throws EngineQuit. Honours a pause of the engine.
  void Pause(std::chrono::milliseconds duration);
  void Checkpoint() { Pause(std::chrono::milliseconds(0)); }

  // The game data family: the construction reads, and the main page again on a refresh.
  void ReadFriends();
  void ReadProps();
  void ReadCardCatalogue();
  void ReadGifts();
  void ReadMainPage();
  void ReadSecondFriendStove();
  void OnMainPageAnswer(const pugi::xml_document& answer);
  void FillFromMainPage(const pugi::xml_document& answer);
  // A catalogue file: no envelope, one failure line for any failure. `read` gets the body, which
  // is gone when it returns.
  void ReadFile(const std::string& url, bool gameProfile, const std::string& failure,
                const std::function<void(std::string body)>& read);
  void PublishSnapshot();

  // Progress lists, on the engine's tables with the settings as they are now.
  void BuildProgress(int set);
  void CountProgress(int set);
  void CountBoth();
  void RebuildProgress();

  // Own stove: refine and take-down.
  void RefineCard(std::int32_t RefineCardId);
  void OnRefineAnswer(const pugi::xml_document& answer, const std::vector<std::string>& slots);
  void TakeDownCard(std::int32_t PickSlot);
  void OnTakeDownAnswer(const pugi::xml_document& answer, std::int32_t PickSlot);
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
  void SellCard(std::int32_t SellSlot);
  void OnSellAnswer(const pugi::xml_document& answer, std::int32_t SellSlot);
  void BuyCard(std::int32_t BuyCardId);
  void OnBuyAnswer(std::int32_t BuyCardId);

  // Collection submission and storage moves.
  void SubmitCheck();
  void SubmitCollection(std::int32_t SubmitTheme);
  void OnSubmitAnswer(const pugi::xml_document& answer, std::int32_t SubmitTheme);
  void TakeFromSafe();
  void PutIntoSafe();
  void MoveTicked(std::int32_t type);
  void MoveCard(std::int32_t MoveType, std::int32_t MoveExchangeSlot, std::int32_t MoveSafeSlot);
  void OnMoveAnswer(std::int32_t MoveType, std::int32_t MoveExchangeSlot,
                    std::int32_t MoveSafeSlot);

  // The market and the exchange with it.
  // Answers whether the offers were read.
  bool ReadMarket();
  bool ReadMarketOffers();
  // Applies the market's JSON object; nothing when it was read, else the game's code (-1103 for
  // an answer the engine cannot use).
  std::optional<int> OnMarketAnswer(std::string_view objectText);
  void ExchangeCheck();
  void ExchangeCards(std::int32_t ExchangeTarget, const std::vector<std::string>& ExchangeSources);
  void OnExchangeAnswer(std::int32_t ExchangeTarget,
                        const std::vector<std::string>& ExchangeSources);

  // Planning and the stove check.
  void PlanNextAction();
  void CheckStoves();

  // Friends' stoves.
  void CheckFriendStoves();
  void StealStove(std::int32_t StealCardId);
  void OnStealAnswer(const pugi::xml_document& answer, const std::string& StealFriendUin,
                     const std::vector<std::string>& slots);
  void CollectStolenCard(std::int32_t PickSlot);
  void OnCollectAnswer(const pugi::xml_document& answer, std::int32_t PickSlot);
  void PinCard();
  void OnPinAnswer(const pugi::xml_document& answer);
  // Steals for the first makeable price-40 card of a list, buying its missing sources first;
  // answers whether a steal of a card whose sources were all there ended the check.
  bool StealFromList(const Table<TCardProgress>& list);

  // Daily rewards and random cards.
  void MoneyDraw();
  void OnMoneyDrawAnswer(const pugi::xml_document& answer);
  void VipDailyGift();
  void OnVipDailyGiftAnswer();
  void RandomCardCheck();
  void DrawRandomCard();
  void OnRandomCardAnswer(const pugi::xml_document& answer);
  int RandomChances() const;

  std::int64_t Now() const { return ctx_.clock.UnixNow(); }
  int Hour() const { return DecodeDateTime(ctx_.clock.BeijingNow()).hour; }
  int FreeOwnStoves(bool guestOnlyWhileRefining) const;
  bool Quitting() const { return quitting_.load(); }

  Context ctx_;
  std::string Uin;
  std::string Cookie;
  vandri::Compressor Compressor;  // one decoder for every game answer
  GameTables tables_;
  EngineValues values_;
  // A game request failed without a readable outcome, or the main page could not be read: the
  // tables are not to be trusted. No purchase, refine, sale or exchange goes out, and the next
  // cycle reads the main page first.
  bool stateStale_ = false;

 private:
  void Execute();
  void RunCycle();
  void RunCommands();
  void RunActionCommands();
  void WaitWhilePaused();
  void SetPaused(bool paused);
  void SendAndHandle(const ActionTexts& texts, const ActionSend& send,
                     const ActionAnswer& onSuccess, const ActionText& plainSuccess);
  std::optional<commands::AnswerCode> WaitForCode(VerificationRequest& request);

  void Handle(const commands::Start&);
  void Handle(const commands::Pause&);
  void Handle(const commands::Refresh&);
  void Handle(const commands::StoreTicked&);
  void Handle(const commands::TakeTicked&);
  void Handle(const commands::Draw&);
  void Handle(const commands::TickSlot& command);
  void Handle(const commands::AnswerCode& command);
  void Handle(const commands::CancelCode& command);
  void Handle(const commands::RefreshCaptcha& command);
  void Handle(const commands::SettingsChanged&);
  void Handle(const commands::NewCookie& command);

  // The question the engine waits on, while it waits.
  struct OpenQuestion {
    int id = 0;
    std::optional<commands::AnswerCode> answer;
    bool cancelled = false;
    bool refresh = false;
  };

  std::thread thread_;
  std::atomic<bool> paused_{true};
  std::atomic<bool> quitting_{false};
  Wakeup wake_;
  std::mutex commandsMutex_;
  std::deque<EngineCommand> commands_;
  LogRing log_;
  SnapshotBuilder snapshots_;
  std::string captchaCookies_;  // carried by the requests of a verification retry
  std::optional<OpenQuestion> question_;
  int questions_ = 0;
  bool inAction_ = false;
  std::deque<EngineCommand> actionCommands_;  // commands that send requests, run one at a time
  int cycles_ = 0;
};

inline constexpr const char* kTrayTitle = "魔法Vandri提示";

// Whether the day check finds a new day: the date part of the last-reward text differs from
// today's. Before the main page has been read there is no text, and no new day either, so that
// nothing is drawn on a guess.
bool IsNewDay(const std::string& lastRewardText, TDateTime now);

}  // namespace vandri
