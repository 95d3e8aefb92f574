#include "HeadlessEngine.h"

#include <chrono>
#include <condition_variable>
#include <ctime>
#include <fstream>
#include <mutex>

#include "core/engine/CatalogueCache.h"
#include "core/settings/SettingsFiles.h"
#include "core/settings/SettingsStore.h"

namespace vandri::bench {
namespace {

class QuietHost final : public EngineHost {
 public:
  // After `cycles` cycles the engine quits, or pauses when `pauseAtEnd`.
  explicit QuietHost(int cycles, bool pauseAtEnd = false)
      : cycles_(cycles), pauseAtEnd_(pauseAtEnd) {}

  void Attach(Engine& engine) { engine_ = &engine; }
  void AddLog(const LogEntry&) override {}
  void PublishEvent(const EngineEvent&) override {}
  void ShowStatus(const std::string&) override {}
  void ShowTrayTip(const std::string&, const std::string&) override {}
  void PlaySound(const std::string&) override {}
  void VerificationNeeded(const VerificationRequest& request) override {
    engine_->Post(commands::CancelCode{request.question});
  }
  void VerificationClosed(int) override {}
  void SessionLost() override { engine_->Post(commands::Start{}); }
  void PublishSnapshot(std::shared_ptr<const EngineSnapshot> snapshot) override {
    std::lock_guard lock(mutex_);
    last_ = std::move(snapshot);  // held as a front holds the one it shows
  }
  void CycleDone(int cycle) override {
    std::lock_guard lock(mutex_);
    cpu_.push_back(ThreadCpuSeconds());
    if (cycle < cycles_) return;
    if (!pauseAtEnd_) {
      engine_->RequestQuit();
      return;
    }
    // Cycles that finish before the posted pause takes effect come back here, and this flag keeps
    // Pause from being posted more than once.
    if (ended_) return;
    // It stops in the pause that follows, and stays.
    engine_->Post(commands::Pause{});
    ended_ = true;
    changed_.notify_all();
  }
  void PausedChanged(bool paused) override {
    std::lock_guard lock(mutex_);
    paused_ = paused;
    changed_.notify_all();
  }
  // Waits until the engine has paused itself after its last cycle.
  void WaitUntilEnded() {
    std::unique_lock lock(mutex_);
    // Both flags are needed: ended_ alone would let this return before the posted Pause has taken
    // effect.
    changed_.wait(lock, [&] { return ended_ && paused_; });
  }
  void Stopped() override {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    changed_.notify_all();
  }
  EngineRun WaitUntilStopped() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return stopped_; });
    // The card count is 0 when no snapshot arrived or the last one had no catalogue.
    return {cpu_, last_ && last_->catalogue ? last_->catalogue->card.Size() : 0};
  }

 private:
  int cycles_;
  bool pauseAtEnd_;
  bool ended_ = false;
  bool paused_ = true;
  Engine* engine_ = nullptr;
  std::shared_ptr<const EngineSnapshot> last_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<double> cpu_;
  bool stopped_ = false;
};

// A data folder of the run's own, removed after it.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vandri-bench-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, so afterwards the string holds the created
    // folder's name.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

long PeakResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // Lines read like "VmHWM:   123 kB": std::stol skips the spaces after the six-character label
    // and stops at " kB", so 123 becomes 125952 bytes; 0 when no such line exists.
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6)) * 1024;
  }
  return 0;
}

long ResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6)) * 1024;
  }
  return 0;
}

namespace {

// Every host role of the channel points at the one base URL, so a single practice server answers
// all of them.
ChannelOptions ChannelTo(const std::string& baseUrl) {
  ChannelOptions channel;
  channel.hosts.loginHost = channel.hosts.captchaHost = channel.hosts.gameCgiHost = baseUrl;
  channel.hosts.staticCatalogueHost = channel.hosts.makerApiHost = baseUrl;
  channel.hosts.makerAdHost = channel.hosts.farmStaticHost = channel.hosts.imageCacheHost = baseUrl;
  return channel;
}

// One account of RunAccounts, with all it needs beside the shared cache.
struct Seat {
  // The virtual clock starts at the wall clock's current Unix milliseconds, and each account's
  // settings are keyed by its QQ number within the shared folder.
  Seat(const std::filesystem::path& folder, const Account& account, int cycles)
      : clock(std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::system_clock::now().time_since_epoch())
                  .count()),
        settings(SettingsFiles(folder), account.qq),
        host(cycles, true) {}
  VirtualClock clock;
  SettingsStore settings;
  QuietHost host;
  std::unique_ptr<Engine> engine;
};

}  // namespace

std::vector<EngineRun> RunAccounts(const std::string& baseUrl, const std::vector<Account>& accounts,
                                   int cycles, const std::function<void()>& allPaused) {
  ScratchFolder folder;
  CatalogueCache catalogues;
  // Seats are held by pointer so the host, clock and settings handed to each engine keep their
  // addresses while the vector grows.
  std::vector<std::unique_ptr<Seat>> seats;
  for (const Account& account : accounts) {
    auto seat = std::make_unique<Seat>(folder.path(), account, cycles);
    seat->engine = std::make_unique<Engine>(
        EngineContext{seat->host, seat->clock, seat->settings, ChannelTo(baseUrl), &catalogues},
        account.qq, account.cookie);
    seat->host.Attach(*seat->engine);
    seats.push_back(std::move(seat));
  }
  // Every engine is built before any is launched, and all are launched before the first wait.
  for (const auto& seat : seats) {
    seat->engine->Launch();
    seat->engine->Post(commands::Start{});
  }
  for (const auto& seat : seats) seat->host.WaitUntilEnded();
  // Runs while every engine is paused but still alive, so memory measured here includes all of
  // them.
  if (allPaused) allPaused();
  std::vector<EngineRun> runs;
  for (const auto& seat : seats) {
    // Each engine is asked to quit, and its run is collected once its host reports Stopped, before
    // Quit is called.
    seat->engine->RequestQuit();
    runs.push_back(seat->host.WaitUntilStopped());
    seat->engine->Quit();
  }
  return runs;
}

EngineRun RunEngineCycles(const std::string& baseUrl, const std::string& cookie, Clock& clock,
                          int cycles) {
  ScratchFolder folder;
  SettingsStore settings{SettingsFiles(folder.path()), "10001"};
  const ChannelOptions channel = ChannelTo(baseUrl);
  // This host requests quit itself after the last cycle instead of pausing, so WaitUntilStopped
  // returns without an outside RequestQuit.
  QuietHost host(cycles);
  Engine engine({host, clock, settings, channel}, "10001", cookie);
  host.Attach(engine);
  engine.Launch();
  engine.Post(commands::Start{});
  EngineRun run = host.WaitUntilStopped();
  engine.Quit();
  return run;
}

}  // namespace vandri::bench
