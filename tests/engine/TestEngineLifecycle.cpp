#include <gtest/gtest.h>

#include "support/EngineHarness.h"

namespace vandri::test {
namespace {

// The engine's thread and commands alone: no reads, no requests, an hour between cycles.
TCardThread::StepOverrides ThreadAlone() {
  TCardThread::StepOverrides steps;
  steps.reads = [](EngineFamilies&) {};
  steps.marketCheck = [](EngineFamilies& f) { f.context.values.Interval = 3600; };
  steps.fullCycle = [](EngineFamilies&) {};
  return steps;
}

class EngineLifecycle : public EngineHarness {};

TEST_F(EngineLifecycle, StartsPausedAndQuitsAtOnceWhilePaused) {
  SystemClock realTime;
  TCardThread engine({host, realTime, settings, Channel()}, "10001", cookie, ThreadAlone());
  host.Attach(engine);
  engine.Launch();
  EXPECT_TRUE(engine.IsPaused());
  engine.Quit();                         // returns only when the thread has ended
  EXPECT_TRUE(host.Statuses().empty());  // never started: no cycle ran
}

TEST_F(EngineLifecycle, QuitEndsARealPauseAtOnce) {
  SystemClock realTime;
  TCardThread engine({host, realTime, settings, Channel()}, "10001", cookie, ThreadAlone());
  host.Attach(engine);
  engine.Launch();
  engine.Post(commands::Start{});
  // The cycle's first status comes right before its 10 s pause on the real clock; were the
  // pause not woken, Quit would wait it out.
  host.WaitForStatus("开始执行策略...");
  engine.Quit();
  EXPECT_EQ(host.Statuses(), (std::vector<std::string>{"开始执行策略..."}));
}

TEST_F(EngineLifecycle, CommandsRunWhilePaused) {
  TCardThread engine(Context(), "10001", cookie, ThreadAlone());
  host.Attach(engine);
  engine.Launch();
  engine.Post(commands::NewCookie{"uin=o010001; skey=@new"});
  engine.Post(commands::Start{});
  host.WaitForCycles(1);
  EXPECT_FALSE(engine.IsPaused());
  engine.Post(commands::Pause{});
  engine.Quit();
}

}  // namespace
}  // namespace vandri::test
