#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "core/engine/EngineHost.h"
#include "core/remote/Notifier.h"
#include "core/remote/RemoteAnswers.h"
#include "core/remote/RemoteHost.h"
#include "core/session/Clock.h"

namespace vandri {
class TCardThread;
}

namespace vandri::cli {

// The terminal's remote side, from remote.json in the data folder: the phone's notices and the
// answer page, between the engine and the terminal's own host. With neither configured, or a
// remote.json that cannot be used (one line on `messages`), the engine talks to the terminal
// alone.
class RemoteFront {
 public:
  RemoteFront(const std::filesystem::path& folder, Clock& clock, EngineHost& front,
              const std::string& account, std::ostream& messages);
  ~RemoteFront();

  // The host the engine is to call.
  EngineHost& Host() { return remote_ ? static_cast<EngineHost&>(*remote_) : front_; }
  // The engine the page's answers go to; set before it starts.
  void Attach(TCardThread& engine) { engine_ = &engine; }

 private:
  EngineHost& front_;
  std::atomic<TCardThread*> engine_{nullptr};
  std::unique_ptr<Notifier> notifier_;
  std::unique_ptr<RemoteAnswers> page_;
  std::unique_ptr<RemoteHost> remote_;
};

// "remote test": one test notice over every channel of remote.json, retried by `clock` as any
// notice is; status 1 when any channel failed.
int RemoteTest(const std::filesystem::path& folder, Clock& clock, std::ostream& out,
               std::ostream& messages);

}  // namespace vandri::cli
