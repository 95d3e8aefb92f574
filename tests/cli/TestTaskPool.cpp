// The pool on which run's accounts sign in.
#include <gtest/gtest.h>

#include <future>

#include "cli/TaskPool.h"

namespace vandri::cli {
namespace {

constexpr auto kPatience = std::chrono::seconds(30);

// A task that blocks (a captcha nobody answers yet) holds the others only until the pool is
// looked at after its patience: then they get a thread of their own; and every task posted runs
// before the pool goes.
TEST(TaskPool, ABlockedTaskHoldsNoOtherAndEveryTaskRuns) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<void> blockedRan;
  std::promise<void> othersRan;
  std::atomic<int> done{0};
  {
    TaskPool pool("test-signin", 1, std::chrono::milliseconds(0));
    pool.Post([&] {
      blockedRan.set_value();
      released.wait();
      ++done;
    });
    blockedRan.get_future().wait();
    constexpr int kOthers = 5;
    for (int i = 0; i < kOthers; ++i) {
      pool.Post([&] {
        if (++done == kOthers) othersRan.set_value();
      });
    }
    pool.Unstick();
    EXPECT_EQ(othersRan.get_future().wait_for(kPatience), std::future_status::ready);
    release.set_value();
  }
  EXPECT_EQ(done, 6);
}

}  // namespace
}  // namespace vandri::cli
