#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/engine/EngineCommands.h"
#include "core/settings/SettingsStore.h"

namespace vandri::app {

// The signed-in account's engine as the window drives it: created paused, started by "开始",
// paused by "停止" or by itself when the session is lost.
class EngineSession {
 public:
  // Destroying a session whose engine has not stopped waits for it: ask RequestQuit first.
  virtual ~EngineSession() = default;
  virtual void Start() = 0;
  virtual void Stop() = 0;
  // The engine's own state: paused as it last said, or as the last Start or Stop asks until the
  // engine has run it. The start button, the account bar and the tray show this, whatever they
  // showed before.
  virtual bool IsPaused() const = 0;
  // Any command the engine runs at its next waiting point; returns at once.
  virtual void Post(EngineCommand command) = 0;
  // Returns at once; `stopped` runs on the GUI thread once the engine has ended, after which the
  // session is released without waiting.
  virtual void RequestQuit(std::function<void()> stopped) = 0;
  // The settings store the engine reads, for the dialogs to save through; null when the engine
  // keeps none (the settings files are then written directly).
  virtual SettingsStore* Settings() { return nullptr; }
  // remote.json was saved: the phone's channels and the answer page are made anew from it.
  virtual void RemoteSettingsChanged() {}
  // The program is about to close or power the computer off; `what` says which and why. The
  // phone hears of it.
  virtual void Closing(const std::string& /*what*/) {}
};

// Makes the engine of a confirmed login.
using EngineFactory =
    std::function<std::unique_ptr<EngineSession>(const std::string& qq, const std::string& cookie)>;

}  // namespace vandri::app
