#pragma once

#include <filesystem>
#include <ostream>
#include <string>

#include "core/engine/EngineHost.h"
#include "core/remote/RemoteRelay.h"
#include "core/session/Clock.h"

namespace vandri {
class AnswerPageHub;
class Engine;
}  // namespace vandri

namespace vandri::cli {

// The terminal's remote side, from remote.json in the data folder: the phone's notices and the
// answer page, between the engine and the terminal's own host. With neither configured, or a
// remote.json that cannot be used (one line on `messages`), the engine talks to the terminal
// alone. The accounts of one process share the page of `hub`.
class RemoteFront {
 public:
  RemoteFront(const std::filesystem::path& folder, Clock& clock, EngineHost& front,
              const std::string& account, std::ostream& messages, AnswerPageHub* hub = nullptr);

  // The host the engine is to call.
  EngineHost& Host() { return relay_; }
  // The engine the page's answers go to; set before it starts.
  void Attach(Engine& engine) { relay_.Attach(engine); }
  // Whether the answer page can still answer `question`.
  bool AwaitsRemoteAnswer(int question) const { return relay_.AwaitsRemoteAnswer(question); }
  // Whether the answer page listens for this account's codes.
  bool HasPage() const { return relay_.PagePort() != 0; }

 private:
  RemoteRelay relay_;
};

// Without a terminal the answer page of remote.json is the one place a code can be answered:
// why it cannot be there (no remote.json, no page switched on in it, or a remote.json that cannot
// be used, with its fault), empty when it is asked for.
std::string WhyThePageIsMissing(const std::filesystem::path& folder);

// "remote test": one test notice over every channel of remote.json, retried by `clock` as any
// notice is; status 1 when any channel failed.
int RemoteTest(const std::filesystem::path& folder, Clock& clock, std::ostream& out,
               std::ostream& messages);

}  // namespace vandri::cli
