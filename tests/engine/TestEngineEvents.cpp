/*
 * Runs the engine against a simulated server through the recording host and checks what it
 * publishes. Every log line recording a game change must carry exactly one event of the matching
 * kind, time and details, linked by log id, and every other line none. The remaining tests follow
 * code questions from asking to answer or cancel, and show that start, pause and close are events
 * without a line. Each test launches the engine, posts commands, waits on the host and quits
 * before reading the host's entries and events.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "support/EngineHarness.h"

namespace vandri::test {
namespace {

using Reply = RecordingHost::Reply;

// The lines that record a change in the game, each with the kind of the event beside it and what
// that event must say of the line.
struct ChangeLine {
  const char* part;  // a part of the line's text that no other kind of line holds
  // Must equal EventKindName of the event found beside the line.
  const char* kind;
  // Null when the kind and time are all there is to check.
  std::function<void(const EngineEvent&, const std::string& text)> check;
};

// The card name must be non-empty and appear in the text between 【 and 】.
void NamesItsCard(const std::string& name, const std::string& text) {
  EXPECT_FALSE(name.empty()) << text;
  EXPECT_NE(text.find("【" + name + "】"), std::string::npos) << text;
}

// Adapts a check of one event type to the table's signature. The ASSERT fails the test when the
// event holds another type and returns from this lambda alone, so the typed check never sees the
// wrong type.
template <class Event>
std::function<void(const EngineEvent&, const std::string&)> Check(
    std::function<void(const Event&, const EngineEvent&, const std::string&)> check) {
  return [check](const EngineEvent& event, const std::string& text) {
    const auto* what = std::get_if<Event>(&event.what);
    ASSERT_NE(what, nullptr) << text;
    check(*what, event, text);
  };
}

// Shared check of the three out-of-stove lines: the event names the given stove kind, names the
// safe box exactly when the text mentions it, and carries the money.
template <class Event>
std::function<void(const EngineEvent&, const std::string&)> CardOut(StoveKind stove) {
  return Check<Event>([stove](const Event& e, const EngineEvent& event, const std::string& text) {
    NamesItsCard(e.name, text);
    EXPECT_EQ(e.stove, stove) << text;
    EXPECT_EQ(e.box == BoxKind::kSafe, text.find("保存在保险箱内") != std::string::npos) << text;
    EXPECT_TRUE(event.money.has_value()) << text;
  });
}

// Built once on the first call. If several parts matched one line, the later entry would win at
// the lookup below.
const std::vector<ChangeLine>& ChangeLines() {
  static const std::vector<ChangeLine> lines = {
      {"】卡片进入炼卡炉。", "card_into_stove",
       Check<events::CardIntoStove>([](auto& e, auto&, auto& text) {
         NamesItsCard(e.name, text);
         EXPECT_EQ(e.stove, StoveKind::kOwn);
       })},
      {"】卡片进入好友炼卡炉。", "card_into_stove",
       Check<events::CardIntoStove>([](auto& e, auto&, auto& text) {
         NamesItsCard(e.name, text);
         EXPECT_EQ(e.stove, StoveKind::kFriend);
         EXPECT_TRUE(e.friendUin == "20001" || e.friendUin == "20002") << e.friendUin;
       })},
      {"】从主人家炼卡炉取下", "card_out_of_stove",
       CardOut<events::CardOutOfStove>(StoveKind::kOwn)},
      {"】从好友家炼卡炉成功取下", "card_out_of_stove",
       CardOut<events::CardOutOfStove>(StoveKind::kFriend)},
      {"】从主人家炼卡炉扣卡成功", "card_out_of_stove",
       CardOut<events::CardOutOfStove>(StoveKind::kGuest)},
      {"[魔卡]购买卡片【", "purchase",
       Check<events::Purchase>([](auto& e, auto& event, auto& text) {
         NamesItsCard(e.name, text);
         EXPECT_EQ(e.price, 10);
         EXPECT_TRUE(event.money.has_value());
       })},
      {"[魔卡]卖出卡片【", "sale", Check<events::Sale>([](auto& e, auto& event, auto& text) {
         NamesItsCard(e.name, text);
         // The sale's price must be the amount the text says was added.
         EXPECT_NE(text.find("增加金币:" + std::to_string(e.price) + "。"), std::string::npos);
         EXPECT_TRUE(event.money.has_value());
       })},
      {"[魔卡]和商店换卡【", "market_exchange",
       Check<events::MarketExchange>([](auto& e, auto&, auto& text) {
         NamesItsCard(e.name, text);
         EXPECT_NE(text.find("成功" + std::to_string(e.count) + "张。"), std::string::npos);
         // One card given out per card the text counts.
         EXPECT_EQ(e.cardsOut.size(), static_cast<std::size_t>(e.count));
       })},
      {"】从保险箱移动到换卡箱成功。", "storage_move",
       Check<events::StorageMove>([](auto& e, auto&, auto& text) {
         NamesItsCard(e.name, text);
         EXPECT_EQ(e.to, BoxKind::kExchange);
       })},
      {"】从换卡箱移动到保险箱成功。", "storage_move",
       Check<events::StorageMove>([](auto& e, auto&, auto& text) {
         NamesItsCard(e.name, text);
         EXPECT_EQ(e.to, BoxKind::kSafe);
       })},
      {"[魔卡]提交卡片成功", "set_handed_in",
       Check<events::SetHandedIn>([](auto& e, auto&, auto& text) {
         EXPECT_EQ(e.theme, 11);
         EXPECT_EQ(e.gift, 1);
         EXPECT_NE(e.card, 0);
         EXPECT_NE(text.find("获取卡片：" + e.name + "。"), std::string::npos) << text;
       })},
      {"[魔卡]领取每日奖励成功，金币增加：", "money_draw",
       Check<events::MoneyDraw>([](auto& e, auto& event, auto& text) {
         EXPECT_TRUE(text.ends_with("：" + std::to_string(e.amount))) << text;
         EXPECT_TRUE(event.money.has_value());
       })},
      {"[魔卡]领取红钻每日奖励成功。", "red_diamond_reward", nullptr},
      {"[魔卡]获取随机卡片【", "random_card",
       Check<events::RandomCard>([](auto& e, auto&, auto& text) { NamesItsCard(e.name, text); })},
      {"[魔卡]用户信息获取成功。", "player_read",
       Check<events::PlayerRead>([](auto&, auto& event, auto&) {
         EXPECT_TRUE(event.money.has_value());
         EXPECT_TRUE(event.mana.has_value());
       })},
      {"需要输入验证码。", "code_asked", nullptr},
      {"[魔卡]系统提示:需要重新打开软件重新登录。", "session_lost", nullptr},
  };
  return lines;
}

class EngineEvents : public EngineHarness {};

// One game day of the demo account with a friend's stove at hand, the game asking for a code now
// and then and ending the session once.
TEST_F(EngineEvents, EveryLineOfAChangeHasItsEventAndEveryEventItsLine) {
  // The chosen theme 11 and the 1 beside it match what the set_handed_in check expects.
  settings.SaveCardSet(OneSet(settings.CardSet(), 11, 1));
  TCardNum num = settings.CardNum();
  num.drawPolicy = 0;
  settings.SaveCardNum(num);
  server->SetVerifyPolicy(sim::VerifyPolicy{40});
  // Up to 100 code prompts are answered with the server's own code, so questions do not stall the
  // day.
  host.ScriptPrompts(std::vector<Reply>(100, Reply::kServerCode));
  server->WithWorld([](sim::World& world) {
    world.FindAccount("10001")->redvip = true;
    return 0;
  });

  Engine engine(Context(), "10001", cookie);
  const std::int64_t end = kStart + 86400;
  // Runs on the test's side once per engine cycle; it drives the day's changes made by hand and
  // the day's end.
  host.everyCycle = [&](int cycle) {
    // Ending every session brings the session_lost line, and through onSessionLost a new cookie
    // and a restart.
    if (cycle == 30) server->EndAllSessions();
    // A card out of the safe box by hand, as "取" does.
    if (cycle == 20) {
      // Only the first occupied slot is ticked; break keeps it to one card.
      for (const auto& row : *host.Snapshot()->storebox) {
        if (row.record.CardId == 0) continue;
        engine.Post(commands::TickSlot{1, row.record.Slot, true});
        engine.Post(commands::TakeTicked{});
        break;
      }
    }
    // Pause is posted on every cycle once the simulated clock has passed the day, not just once.
    if (clock.UnixNow() >= end) engine.Post(commands::Pause{});
  };
  host.onSessionLost = [&] {
    engine.Post(commands::NewCookie{server->OpenSession("10001")});
    engine.Post(commands::Start{});
  };
  host.Attach(engine);
  engine.Launch();
  engine.Post(commands::Start{});
  // The predicate keeps a pause before the day's end from ending the wait.
  host.WaitForPaused([&] { return clock.UnixNow() >= end; });
  engine.Quit();
  // Both callbacks capture the local engine by reference while the host belongs to the fixture, so
  // they are dropped before the engine leaves scope.
  host.everyCycle = nullptr;
  host.onSessionLost = nullptr;

  const auto entries = host.Entries();
  const auto published = host.Events();
  // Groups events by the log line they name. A log id of 0 means no line, and such events are left
  // out.
  std::map<std::uint64_t, std::vector<const EngineEvent*>> beside;
  for (const EngineEvent& event : published) {
    EXPECT_EQ(event.account, "10001");
    if (event.logId != 0) beside[event.logId].push_back(&event);
  }
  std::map<std::string, int> seen;
  for (const LogEntry& entry : entries) {
    const ChangeLine* change = nullptr;
    for (const ChangeLine& line : ChangeLines()) {
      if (entry.text.find(line.part) != std::string::npos) change = &line;
    }
    const auto found = beside.find(entry.id);
    if (change == nullptr) {
      EXPECT_TRUE(found == beside.end()) << "an event beside " << entry.text;
      continue;
    }
    // ASSERT stops at the first change line without exactly one event, since the checks below read
    // that event.
    ASSERT_TRUE(found != beside.end()) << "no event beside " << entry.text;
    ASSERT_EQ(found->second.size(), 1u) << entry.text;
    const EngineEvent& event = *found->second.front();
    EXPECT_STREQ(EventKindName(event.what), change->kind) << entry.text;
    // An event carries the same time as its line.
    EXPECT_EQ(event.time, entry.time) << entry.text;
    if (change->check) change->check(event, entry.text);
    ++seen[change->part];
    // Erasing each matched line's events leaves only events naming lines that never came.
    beside.erase(found);
  }
  EXPECT_TRUE(beside.empty()) << beside.size() << " events name a line that never came";
  // The day brought every kind of change that the demo account can make.
  for (const ChangeLine& line : ChangeLines()) EXPECT_GT(seen[line.part], 0) << line.part;
}

// The questions, as the events tell them: who answered, and which went unanswered.
TEST_F(EngineEvents, AQuestionIsAskedThenAnsweredWhereItWasTypedOrCancelled) {
  server->SetVerifyPolicy(sim::VerifyPolicy{1});
  // Four holds: the host answers no prompt itself, so each question stays open until the test
  // posts an answer or a cancel.
  host.ScriptPrompts({Reply::kHold, Reply::kHold, Reply::kHold, Reply::kHold});
  Engine engine(Context(), "10001", cookie);
  host.Attach(engine);
  engine.Launch();
  engine.Post(commands::Start{});
  // The desk source is never sent, because that question is cancelled rather than answered.
  const std::pair<AnswerSource, bool> answers[] = {
      {AnswerSource::kTerminal, true},
      {AnswerSource::kPage, true},
      {AnswerSource::kDesk, false},
  };
  int question = 0;
  for (const auto& [source, answered] : answers) {
    // Waits until the host has seen this many questions, then answers the newest by its question
    // number.
    host.WaitForQuestions(++question);
    const VerificationRequest asked = host.Questions().back();
    if (answered) {
      // The code is the server's last captcha, sent with the cookies that came with its image.
      engine.Post(commands::AnswerCode{asked.question, server->LastCaptchaCode(),
                                       asked.image.cookies, source});
    } else {
      engine.Post(commands::CancelCode{asked.question});
    }
  }
  // Waiting for the fourth question puts its asking among the events before the quit.
  host.WaitForQuestions(++question);
  engine.Quit();

  std::vector<std::string> told;
  const auto entries = host.Entries();
  for (const EngineEvent& event : host.Events()) {
    if (const auto* e = std::get_if<events::CodeAsked>(&event.what)) {
      const auto line = std::find_if(entries.begin(), entries.end(), [&](const LogEntry& entry) {
        return entry.id == event.logId;
      });
      ASSERT_NE(line, entries.end());
      EXPECT_TRUE(line->text.ends_with("需要输入验证码。")) << line->text;
      told.push_back("asked " + std::to_string(e->question));
    } else if (const auto* a = std::get_if<events::CodeAnswered>(&event.what)) {
      // An answer has no log line.
      EXPECT_EQ(event.logId, 0u);
      // The source is printed as its number; the expected list shows the terminal as 1 and the
      // page as 2.
      told.push_back("answered " + std::to_string(a->question) + " from " +
                     std::to_string(static_cast<int>(a->source)));
    } else if (const auto* c = std::get_if<events::CodeCancelled>(&event.what)) {
      told.push_back("cancelled " + std::to_string(c->question));
    }
  }
  // The fourth question was open at the quit: asked, and never answered.
  EXPECT_EQ(told,
            (std::vector<std::string>{"asked 1", "answered 1 from 1", "asked 2",
                                      "answered 2 from 2", "asked 3", "cancelled 3", "asked 4"}));
}

TEST_F(EngineEvents, StartPauseAndTheEndAreEventsWithoutLines) {
  Engine engine(Context(), "10001", cookie);
  host.Attach(engine);
  engine.Launch();
  engine.Post(commands::Start{});
  host.WaitForCycles(1);
  engine.Post(commands::Pause{});
  host.WaitForPaused([] { return true; });
  engine.Quit();

  std::vector<std::string> kinds;
  BeijingTime last;
  for (const EngineEvent& event : host.Events()) {
    // Each event is no earlier than the one before.
    EXPECT_GE(event.time, last);
    last = event.time;
    const std::string kind = EventKindName(event.what);
    if (kind == "started" || kind == "paused" || kind == "closed") {
      EXPECT_EQ(event.logId, 0u) << kind;
      kinds.push_back(kind);
    }
  }
  EXPECT_EQ(kinds, (std::vector<std::string>{"started", "paused", "closed"}));
  // Closing is the very last event of all, not only the last of these three kinds.
  EXPECT_EQ(std::string(EventKindName(host.Events().back().what)), "closed");
}

}  // namespace
}  // namespace vandri::test
