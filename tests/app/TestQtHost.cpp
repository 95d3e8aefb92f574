/*
 * Checks that QtHost turns calls made on a worker thread into queued signals on the GUI thread.
 * The worker makes one call for each of eight methods and is joined before the event loop runs.
 * Nothing may arrive before processEvents. After it, the eight signals must have arrived on the
 * GUI thread, in the order of the calls.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <thread>

#include "app/main/QtHost.h"

namespace vandri::app::test {
namespace {

// Calls made on another thread arrive on the GUI thread, in their order, and only once the
// GUI thread's loop turns: the engine never waits for the window.
TEST(QtHost, EngineCallsArriveQueuedOnTheGuiThreadInTheirOrder) {
  QtHost host;
  std::vector<std::string> seen;
  bool allOnGuiThread = true;
  // Each handler records what it saw and clears allOnGuiThread if it runs on any thread but the
  // application's.
  const auto note = [&](const std::string& what) {
    allOnGuiThread = allOnGuiThread && QThread::currentThread() == qApp->thread();
    seen.push_back(what);
  };
  QObject::connect(&host, &QtHost::LogAdded, [&](const QString& line, quint64 id) {
    note("log " + std::to_string(id) + " " + line.toStdString());
  });
  QObject::connect(&host, &QtHost::EventPublished, [&](const EngineEvent& e) {
    note(std::string("event ") + EventKindName(e.what) + " " + std::to_string(e.logId));
  });
  QObject::connect(&host, &QtHost::StatusShown,
                   [&](const QString& t) { note("status " + t.toStdString()); });
  QObject::connect(&host, &QtHost::TrayTipShown, [&](const QString& title, const QString& text) {
    note("tip " + title.toStdString() + "/" + text.toStdString());
  });
  QObject::connect(&host, &QtHost::VerificationAsked, [&](const VerificationRequest& r) {
    note("code? " + std::to_string(r.question));
  });
  QObject::connect(&host, &QtHost::PauseChanged, [&](bool p) { note(p ? "paused" : "running"); });
  QObject::connect(&host, &QtHost::SnapshotArrived, [&](std::shared_ptr<const EngineSnapshot> s) {
    note("snapshot " + std::to_string(s->values.Interval));
  });
  QObject::connect(&host, &QtHost::EngineStopped, [&] { note("stopped"); });

  std::thread engine([&] {
    LogEntry entry;
    entry.id = 7;
    entry.text = "[魔卡]用户信息获取成功。";
    host.AddLog(entry);
    // The event carries log id 7, the same as the log entry above.
    host.PublishEvent(EngineEvent{"10001", entry.time, 7, 3000, 80, events::PlayerRead{}});
    host.ShowStatus("读取主人信息中...");
    host.ShowTrayTip("Vandri提示", "需要输入验证码。");
    VerificationRequest request;
    request.question = 2;
    host.VerificationNeeded(request);
    host.PausedChanged(false);
    auto snapshot = std::make_shared<EngineSnapshot>();
    snapshot->values.Interval = 300;
    host.PublishSnapshot(snapshot);
    host.Stopped();
  });
  engine.join();  // every call has returned before the GUI thread ran any of them
  EXPECT_TRUE(seen.empty());
  // A single turn of the loop delivers all eight queued calls.
  QCoreApplication::processEvents();
  EXPECT_TRUE(allOnGuiThread);
  ASSERT_EQ(seen.size(), 8u);
  // The delivered line holds more than the entry's text, so only the id at its start and the text
  // at its end are checked.
  EXPECT_TRUE(seen[0].starts_with("log 7 ")) << seen[0];
  EXPECT_TRUE(seen[0].ends_with(" [魔卡]用户信息获取成功。")) << seen[0];
  EXPECT_EQ(seen[1], "event player_read 7");
  EXPECT_EQ(seen[2], "status 读取主人信息中...");
  EXPECT_EQ(seen[3], "tip Vandri提示/需要输入验证码。");
  EXPECT_EQ(seen[4], "code? 2");
  // PausedChanged(false) arrives as "running".
  EXPECT_EQ(seen[5], "running");
  EXPECT_EQ(seen[6], "snapshot 300");
  EXPECT_EQ(seen[7], "stopped");
}

}  // namespace
}  // namespace vandri::app::test
