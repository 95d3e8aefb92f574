#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/engine/Engine.h"
#include "core/engine/EngineContext.h"
#include "core/engine/TCardThread.h"
#include "core/session/Clock.h"
#include "core/settings/SettingsRecords.h"
#include "sim/SimServer.h"
#include "support/TempFolder.h"

namespace vandri::test {

// A front that records what the engine tells it and answers prompts from a script.
class RecordingHost : public EngineHost {
 public:
  enum class Reply { kServerCode, kWrongCode, kCancel, kHold };

  explicit RecordingHost(sim::SimServer& server) : server_(server) {}

  // The engine that answers to prompts go to; set before it starts.
  template <class AnyEngine>
  void Attach(AnyEngine& engine) {
    std::lock_guard lock(mutex_);
    post_ = [&engine](EngineCommand command) { engine.Post(std::move(command)); };
  }

  void AddLog(const LogEntry& entry) override;
  void PublishEvent(const EngineEvent& event) override;
  void ShowStatus(const std::string& text) override;
  void ShowTrayTip(const std::string& title, const std::string& message) override;
  void PlaySound(const std::string& path) override;
  void VerificationNeeded(const VerificationRequest& request) override;
  void VerificationClosed(int question) override;
  void SessionLost() override;
  void PausedChanged(bool paused) override;
  void CycleDone(int cycle) override;
  void PublishSnapshot(std::shared_ptr<const EngineSnapshot> snapshot) override;
  void Stopped() override;
  // The last snapshot the engine published (never null once it has read anything).
  std::shared_ptr<const EngineSnapshot> Snapshot() const;

  // What to answer to the coming prompts, in order; with none left, the host cancels. kHold
  // leaves the question open (the test answers it, or quits).
  void ScriptPrompts(std::vector<Reply> replies);
  // The events published so far, in order, and the log entries with their ids.
  std::vector<EngineEvent> Events() const;
  std::vector<LogEntry> Entries() const;
  // The log texts without their time stamps.
  std::vector<std::string> Texts() const;
  std::vector<std::string> Lines() const;
  std::vector<std::string> Statuses() const;
  std::vector<std::string> TrayTips() const;
  std::vector<std::string> Sounds() const;  // the paths the engine asked to play
  int Prompts() const;
  // The questions asked so far, the pictures of each as they came, and the ones closed.
  std::vector<VerificationRequest> Questions() const;
  std::vector<int> ClosedQuestions() const;
  bool HasStopped() const;
  // Blocks until the engine says it has stopped.
  void WaitForStopped();
  // Blocks until `count` questions have been asked.
  void WaitForQuestions(int count);
  // Blocks until `count` pictures have come, new questions and new pictures of one together.
  void WaitForPictures(std::size_t count);
  int SessionsLost() const;
  int Cycles() const;  // the cycles done so far
  // Blocks until `cycle` cycles are done or the session is lost `lost` times (0: any).
  void WaitForCycles(int cycles);
  void WaitForSessionLost(int count);
  void WaitForStatus(const std::string& text, int times = 1);
  // Blocks until the engine reports that it paused and `also` holds.
  void WaitForPaused(const std::function<bool()>& also);
  // Waits for a log line that holds `text`.
  void WaitForLog(const std::string& text);
  // Runs `action` on the engine thread when cycle `cycle` is done (once).
  void OnCycle(int cycle, std::function<void()> action);
  // Runs `action` on the engine thread after every cycle, and when the session is lost.
  std::function<void(int cycle)> everyCycle;
  std::function<void()> onSessionLost;
  // Runs on the engine thread for every event, after it is recorded.
  std::function<void(const EngineEvent&)> onEvent;

 private:
  sim::SimServer& server_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> lines_, statuses_, tips_, sounds_;
  std::vector<EngineEvent> events_;
  std::vector<LogEntry> entries_;
  std::deque<Reply> replies_;
  int prompts_ = 0;
  int lost_ = 0;
  bool paused_ = true;
  int cycles_ = 0;
  std::map<int, std::function<void()>> onCycle_;
  std::function<void(EngineCommand)> post_;  // to the attached engine
  std::vector<VerificationRequest> questions_;
  std::vector<int> closed_;
  bool stopped_ = false;
  std::shared_ptr<const EngineSnapshot> snapshot_;
};

// Every host role of the game at the practice server.
ChannelOptions ChannelTo(const sim::SimServer& server);

// The practice server in one shape and an engine's surroundings, sharing one virtual clock.
class EngineRig {
 public:
  static constexpr std::int64_t kStart = 1'700'000'000;  // 2023-11-15 06:13:20 Beijing

  explicit EngineRig(sim::AnswerShape shape = sim::AnswerShape::kPlain);
  EngineRig(const EngineRig&) = delete;
  EngineRig& operator=(const EngineRig&) = delete;

  ChannelOptions Channel() const;
  TCardThread::Context Context() { return {host, clock, settings, Channel()}; }
  // Starts a fresh engine of 10001 and lets it run `cycles` cycles; a lost session is resumed
  // at once.
  void RunCycles(int cycles);

  VirtualClock clock{kStart * 1000};
  std::unique_ptr<sim::SimServer> server;
  RecordingHost host{*server};
  TempFolder folder;
  SettingsStore settings{SettingsFiles(folder.path()), "10001"};
  std::string cookie;
};

// A test against the practice server in its plain shape.
class EngineHarness : public ::testing::Test, public EngineRig {};

// What a run left behind that must not depend on the server's shape: the log with its time
// stamps, every request as the server saw it, and the engine's last tables.
struct RunRecord {
  std::vector<std::string> lines;
  std::vector<std::string> requests;  // method, path, query and body
  std::vector<std::string> tables;    // a line per row
};
RunRecord Record(const EngineRig& rig);
// The tables of a snapshot as text, a line per row.
std::vector<std::string> TablesText(const EngineSnapshot& snapshot);
// Two lists equal entry for entry; else the first difference, readably.
void ExpectSameEntries(const std::string& what, const std::vector<std::string>& got,
                       const std::vector<std::string>& expected);

inline constexpr sim::AnswerShape kEveryShape[] = {sim::AnswerShape::kPlain,
                                                   sim::AnswerShape::kVaried};

// Runs `scenario` against a fresh rig of each shape and expects the runs to match line for
// line, request for request and table for table.
template <class Scenario>
void ExpectTheSameRunInEveryShape(Scenario scenario) {
  std::vector<RunRecord> runs;
  for (const sim::AnswerShape shape : kEveryShape) {
    SCOPED_TRACE("shape " + sim::ShapeName(shape));
    EngineRig rig(shape);
    EXPECT_EQ(rig.server->WithWorld([](const sim::World& world) { return world.shape; }), shape);
    scenario(rig);
    runs.push_back(Record(rig));
  }
  for (std::size_t i = 1; i < runs.size(); ++i) {
    SCOPED_TRACE("shape " + sim::ShapeName(kEveryShape[i]) + " against " +
                 sim::ShapeName(kEveryShape[0]));
    ExpectSameEntries("log line", runs[i].lines, runs[0].lines);
    ExpectSameEntries("request", runs[i].requests, runs[0].requests);
    ExpectSameEntries("table line", runs[i].tables, runs[0].tables);
  }
}

// One set collected alone (`theme` and `gift` on both lists), with the stoves of the practice
// friends 20001 and 20002 at hand.
TCardSet OneSet(TCardSet sets, int theme, int gift);

}  // namespace vandri::test
