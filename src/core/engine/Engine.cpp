#include "core/engine/Engine.h"

#include "core/engine/TCardThread.h"

namespace vandri {
namespace {

// The reads of a start and the first cycle's market check, then a quit from the engine thread
// before anything else can run.
TCardThread::StepOverrides ReadsOnly(TCardThread* const* engine) {
  TCardThread::StepOverrides overrides;
  overrides.reads = [engine](EngineFamilies& families) {
    families.gameData.ReadAll();
    families.market.MarketCheck();
    (*engine)->RequestQuit();
  };
  return overrides;
}

}  // namespace

Engine::Engine(const EngineContext& context, std::string uin, std::string cookie, EngineRun run)
    : thread_(new TCardThread(
          context, std::move(uin), std::move(cookie),
          run == EngineRun::kReadsOnly ? ReadsOnly(&thread_) : TCardThread::StepOverrides{})) {}

Engine::~Engine() {
  delete thread_;
}

void Engine::Launch() {
  thread_->Launch();
}

void Engine::Post(EngineCommand command) {
  thread_->Post(std::move(command));
}

void Engine::RequestQuit() {
  thread_->RequestQuit();
}

void Engine::Join() {
  thread_->Join();
}

void Engine::Quit() {
  thread_->Quit();
}

bool Engine::IsPaused() const {
  return thread_->IsPaused();
}

const std::string& Engine::Account() const {
  return thread_->Account();
}

std::vector<LogEntry> Engine::LogAfter(std::uint64_t id) const {
  return thread_->LogAfter(id);
}

}  // namespace vandri
