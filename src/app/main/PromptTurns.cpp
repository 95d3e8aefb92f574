/*
 * Lets one engine's prompt show at a time. Ask opens at once when none is showing and queues
 * otherwise; Closed gives the turn to the oldest waiting engine; Forget drops an engine's queued
 * prompt and its turn.
 */
#include "app/main/PromptTurns.h"

#include <algorithm>

namespace vandri::app {

void PromptTurns::Ask(const EngineSession& engine, std::function<void()> open) {
  for (auto& [asker, show] : waiting_) {
    // A repeated ask from a waiting engine replaces its opener but keeps its place in the queue.
    if (asker == &engine) {
      show = std::move(open);
      return;
    }
  }
  if (showing_ != nullptr) {
    waiting_.emplace_back(&engine, std::move(open));
    return;
  }
  showing_ = &engine;
  open();
}

bool PromptTurns::Closed(const EngineSession& engine) {
  if (showing_ != &engine) return false;
  showing_ = nullptr;
  if (!waiting_.empty()) {
    auto [next, open] = std::move(waiting_.front());
    waiting_.pop_front();
    showing_ = next;
    open();
  }
  return true;
}

void PromptTurns::Forget(const EngineSession& engine) {
  std::erase_if(waiting_, [&](const auto& question) { return question.first == &engine; });
  // Erased before closing, so the turn passes to another engine, never back to this one.
  Closed(engine);
}

bool PromptTurns::Waits(const EngineSession& engine) const {
  return showing_ == &engine ||
         std::any_of(waiting_.begin(), waiting_.end(),
                     [&](const auto& question) { return question.first == &engine; });
}

}  // namespace vandri::app
