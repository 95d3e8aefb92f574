#pragma once

#include <deque>
#include <functional>
#include <utility>

namespace vandri::app {

class EngineSession;

// The verification prompts of every account take turns: one shows at a time, and the questions
// of other accounts wait in the order they were asked. GUI thread.
class PromptTurns {
 public:
  // `open` shows the question of `engine` now when no prompt shows, else once the prompts before
  // it have closed. A second question of an account that waits replaces its first.
  void Ask(const EngineSession& engine, std::function<void()> open);
  // The prompt of `engine` closed: the next question in turn opens. False when its prompt was
  // not the one showing.
  bool Closed(const EngineSession& engine);
  // A question of `engine` that is no longer asked: dropped from the queue, or closed when it
  // shows.
  void Forget(const EngineSession& engine);
  bool Waits(const EngineSession& engine) const;

 private:
  const EngineSession* showing_ = nullptr;
  std::deque<std::pair<const EngineSession*, std::function<void()>>> waiting_;
};

}  // namespace vandri::app
