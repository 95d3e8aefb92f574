#include "HeadlessEngine.h"

#include <condition_variable>
#include <ctime>
#include <fstream>
#include <mutex>

#include "core/settings/SettingsFiles.h"
#include "core/settings/SettingsStore.h"

namespace vandri::bench {
namespace {

class QuietHost final : public EngineHost {
 public:
  explicit QuietHost(int cycles) : cycles_(cycles) {}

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
  void PausedChanged(bool) override {}
  void PublishSnapshot(std::shared_ptr<const EngineSnapshot> snapshot) override {
    std::lock_guard lock(mutex_);
    last_ = std::move(snapshot);  // held as a front holds the one it shows
  }
  void CycleDone(int cycle) override {
    std::lock_guard lock(mutex_);
    cpu_.push_back(ThreadCpuSeconds());
    if (cycle >= cycles_) engine_->RequestQuit();
  }
  void Stopped() override {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    changed_.notify_all();
  }
  EngineRun WaitUntilStopped() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return stopped_; });
    return {cpu_, last_ && last_->catalogue ? last_->catalogue->card.Size() : 0};
  }

 private:
  int cycles_;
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
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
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
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6)) * 1024;
  }
  return 0;
}

EngineRun RunEngineCycles(const std::string& baseUrl, const std::string& cookie, Clock& clock,
                          int cycles) {
  ScratchFolder folder;
  SettingsStore settings{SettingsFiles(folder.path()), "10001"};
  ChannelOptions channel;
  channel.hosts.loginHost = channel.hosts.captchaHost = channel.hosts.gameCgiHost = baseUrl;
  channel.hosts.staticCatalogueHost = channel.hosts.makerApiHost = baseUrl;
  channel.hosts.makerAdHost = channel.hosts.farmStaticHost = channel.hosts.imageCacheHost = baseUrl;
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
