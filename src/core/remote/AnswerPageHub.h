#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "core/remote/RemoteAnswers.h"

namespace vandri {

// The one answer page of a program that plays several accounts: every account's relay takes
// its page here, so that all of them listen on the one port remote.json names, each account at
// a desk of its own. Any thread.
class AnswerPageHub {
 public:
  explicit AnswerPageHub(Clock& clock) : clock_(clock) {}

  // The page listening as `options` ask: the one in use when it does, else a new one started
  // there (`log` hears what concerns the page itself). The page in use before goes once its
  // last account lets go of it. Null, and `problems` says why, when it cannot listen.
  std::shared_ptr<RemoteAnswers> PageFor(const AnswerPageOptions& options,
                                         const RemoteAnswers::LogLine& log, std::string& problems);

 private:
  Clock& clock_;
  std::mutex mutex_;
  std::weak_ptr<RemoteAnswers> page_;
};

}  // namespace vandri
