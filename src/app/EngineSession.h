#pragma once

#include <functional>
#include <memory>
#include <string>

namespace vandri::app {

// The signed-in account's engine as the window drives it: created paused, started by "开始",
// paused by "停止" or by itself when the session is lost.
class EngineSession {
 public:
  virtual ~EngineSession() = default;
  virtual void Start() = 0;
  virtual void Stop() = 0;
  virtual bool IsPaused() const = 0;
};

// Makes the engine of a confirmed login.
using EngineFactory =
    std::function<std::unique_ptr<EngineSession>(const std::string& qq, const std::string& cookie)>;

}  // namespace vandri::app
