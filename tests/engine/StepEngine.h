#pragma once

#include <future>

#include "support/EngineHarness.h"

namespace vandri::test {

// Theme 11 of the practice catalogue: basic cards 1101-1108; 1109 from 1101, 1102, 1103; 1112
// (price 40) from 1102, 1105, 1108; theme 12's 1209 has price 20, theme 13's 1312 price 40.
inline sim::StoveSlot Stove(int card, std::int64_t btime, std::int64_t locktime) {
  sim::StoveSlot stove;
  stove.cardId = card;
  stove.btime = btime;
  stove.locktime = locktime;
  return stove;
}

inline constexpr std::int64_t kMidnight = 1'699'977'600;  // 2023-11-15 00:00 Beijing
// A step runs after the cycle's first pause of 10 s.
inline constexpr std::int64_t kFirstPause = 10;

// Runs `step` on a freshly read engine of account 10001, on its thread, and waits for it.
class StepHarness : public EngineHarness {
 protected:
  // The step takes the place of the first cycle's market check; the engine quits after it.
  void RunStep(std::function<void(EngineFamilies&)> step) {
    std::promise<void> done;
    auto finished = done.get_future();
    TCardThread* self = nullptr;
    TCardThread::StepOverrides overrides;
    overrides.marketCheck = [&self, &done,
                             step = std::move(step)](EngineFamilies& families) mutable {
      if (step) {
        auto run = std::move(step);
        step = nullptr;
        try {
          run(families);
        } catch (...) {
          done.set_value();
          throw;
        }
        done.set_value();
      }
      self->RequestQuit();
    };
    overrides.fullCycle = [](EngineFamilies&) {};
    TCardThread engine(Context(), "10001", cookie, std::move(overrides));
    self = running = &engine;
    host.Attach(engine);
    engine.Launch();
    engine.Post(commands::Start{});
    ASSERT_EQ(finished.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    engine.Quit();
  }
  // The engine of the step under way, for a step that posts commands to it.
  TCardThread* running = nullptr;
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
  // Stoves of the account that are all refining, until `finish`.
  void BusyStoves(std::int64_t finish) {
    server->WithWorld([&](sim::World& w) {
      for (auto& stove : w.FindAccount("10001")->stoves) stove = Stove(1114, finish - 7200, 7200);
      return 0;
    });
  }
  // The card ids of the account's box on the server.
  std::vector<int> Held(bool safe) {
    return server->WithWorld([&](sim::World& w) {
      std::vector<int> ids;
      for (const auto& slot :
           safe ? w.FindAccount("10001")->storebox : w.FindAccount("10001")->changebox) {
        ids.push_back(slot.cardId);
      }
      return ids;
    });
  }
  // Beijing time of day on the test's day.
  void At(int hour, int minute, int second = 0) {
    clock.SetRawUnixMs((kMidnight + hour * 3600 + minute * 60 + second) * 1000);
  }
  // Chances that neither grow on the server nor in the engine during the test.
  void Chances(int chances) {
    server->WithWorld([&](sim::World& w) {
      sim::Account& a = *w.FindAccount("10001");
      a.chances = chances;
      a.chanceClock = std::int64_t{1} << 50;
      a.regti = 1799;  // the next growth point lies just before the end of the half hour
      return 0;
    });
  }
  void Friends(const std::string& first, const std::string& second) {
    TCardSet sets = settings.CardSet();
    sets.firstFriend = first;
    sets.secondFriend = second;
    settings.SaveCardSet(sets);
  }
  void Numbers(int type, int min, int max, int from, int to) {
    TCardNum num = settings.CardNum();
    num.drawPolicy = type;
    num.drawChancesMin = min;
    num.drawChancesMax = max;
    num.drawHourFrom = from;
    num.drawHourTo = to;
    settings.SaveCardNum(num);
  }
  std::vector<std::string> Bodies(const std::string& script) const {
    std::vector<std::string> bodies;
    for (const auto& e : Requests(script)) bodies.push_back(e.body);
    return bodies;
  }
  void Choose(int theme0, int gift0, int theme1, int gift1, bool twoSets = true) {
    TCardSet sets = settings.CardSet();
    sets.firstTheme = theme0;
    sets.firstGift = gift0;
    sets.secondTheme = theme1;
    sets.secondGift = gift1;
    sets.twoSets = twoSets;
    settings.SaveCardSet(sets);
  }
};

}  // namespace vandri::test
