#pragma once

#include <future>

#include "e2e/EngineHarness.h"

namespace vandri::test {

// An engine that reads the game as usual and then, instead of its first cycle, runs one step
// that a test gives it, on the engine thread.
class StepEngine : public TCardThread {
 public:
  using TCardThread::TCardThread;
  // The thread calls this class's overrides: it must end before they go away.
  ~StepEngine() override { Quit(); }
  using TCardThread::BuildProgress;
  using TCardThread::BuyCard;
  using TCardThread::CheckFriendStoves;
  using TCardThread::CheckStoves;
  using TCardThread::CountBoth;
  using TCardThread::ExchangeCheck;
  using TCardThread::MakeRoom;
  using TCardThread::MoneyDraw;
  using TCardThread::PlanNextAction;
  using TCardThread::PutIntoSafe;
  using TCardThread::RandomCardCheck;
  using TCardThread::RefineCard;
  using TCardThread::SellCheck;
  using TCardThread::SubmitCheck;
  using TCardThread::TakeDownCard;
  using TCardThread::TakeFromSafe;
  GameTables& Tables() { return tables_; }

  std::function<void(StepEngine&)> step;
  std::promise<void> done;

 protected:
  void MarketCheck() override {
    if (step) {
      auto run = std::move(step);
      step = nullptr;
      try {
        run(*this);
      } catch (...) {
        done.set_value();
        throw;
      }
      done.set_value();
    }
    RequestQuit();
  }
  void FullCycleSteps() override {}
};

// Runs `step` on a freshly read engine of account 10001 and waits for it.
class StepHarness : public EngineHarness {
 protected:
  void RunStep(std::function<void(StepEngine&)> step) {
    StepEngine engine(Context(), "10001", cookie);
    engine.step = std::move(step);
    auto finished = engine.done.get_future();
    host.Attach(engine);
    engine.Launch();
    engine.Post(commands::Start{});
    ASSERT_EQ(finished.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    engine.Quit();
  }
  // Sets the account's boxes on the server before the engine reads them.
  void Boxes(std::vector<int> exchange, std::vector<int> safe) {
    server->WithWorld([&](sim::World& w) {
      sim::Account& a = *w.FindAccount("10001");
      for (std::size_t i = 0; i < a.changebox.size(); ++i)
        a.changebox[i] = {i < exchange.size() ? exchange[i] : 0};
      for (std::size_t i = 0; i < a.storebox.size(); ++i)
        a.storebox[i] = {i < safe.size() ? safe[i] : 0};
      a.nextGuestAt = 0;
      return 0;
    });
  }
  std::vector<sim::JournalEntry> Requests(const std::string& script) const {
    std::vector<sim::JournalEntry> found;
    for (const auto& entry : server->Journal()) {
      if (entry.path == "/cgi-bin/" + script) found.push_back(entry);
    }
    return found;
  }
  // The log lines after the construction's reads.
  std::vector<std::string> StepTexts() const {
    auto texts = host.Texts();
    const auto last = std::find(texts.begin(), texts.end(), "[魔卡]获取主人炼卡信息成功。");
    return last == texts.end() ? texts : std::vector<std::string>(last + 1, texts.end());
  }
  void Choose(int theme0, int gift0, int theme1, int gift1, bool twoSets = true) {
    TCardSet sets = settings.CardSet();
    sets.card_theme_0 = theme0;
    sets.card_gift_0 = gift0;
    sets.card_theme_1 = theme1;
    sets.card_gift_1 = gift1;
    sets.CheckTwoCard = twoSets;
    settings.SaveCardSet(sets);
  }
};

}  // namespace vandri::test
