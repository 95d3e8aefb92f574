#include "core/engine/Engine.h"

#include "core/engine/TCardThread.h"

namespace vandri {

Engine::Engine(const EngineContext& context, std::string uin, std::string cookie)
    : thread_(new TCardThread(context, std::move(uin), std::move(cookie))) {}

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
