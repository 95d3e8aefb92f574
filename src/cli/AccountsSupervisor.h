#pragma once

#include <vector>

#include "cli/TaskPool.h"
#include "core/session/Clock.h"

namespace vandri::cli {

class AccountPlay;
struct PlayShared;

// The one thread that drives every account of `vandri-cli run`: it takes each engine's events
// as they come (the last cycle done, a lost session), times the pauses before a start again,
// and ends every account on Ctrl-C. What may block (a sign-in, setting an account up, closing
// it) runs on its pool, never on its thread.
class AccountsSupervisor {
 public:
  AccountsSupervisor(const PlayShared& shared, std::vector<AccountPlay*> plays);
  AccountsSupervisor(const AccountsSupervisor&) = delete;
  AccountsSupervisor& operator=(const AccountsSupervisor&) = delete;

  // Starts every account and drives them until each has stopped; their exit statuses, in
  // order.
  std::vector<int> Run();

  // Any thread: something is due (an event, a task's end).
  void Wake() { wakeup_.Notify(); }
  TaskPool& Pool() { return pool_; }

 private:
  const PlayShared& shared_;
  std::vector<AccountPlay*> plays_;
  Wakeup wakeup_;
  // Last, so that its tasks end before the rest goes.
  TaskPool pool_;
};

}  // namespace vandri::cli
