/*
 * Tests LogRing, the bounded log a late front catches up from. Append numbers entries from 1, and
 * After(id) returns the kept entries with larger ids, oldest first.
 */
#include <gtest/gtest.h>

#include "core/engine/LogRing.h"

namespace vandri {
namespace {

std::vector<std::uint64_t> Ids(const std::vector<LogEntry>& entries) {
  std::vector<std::uint64_t> ids;
  for (const auto& entry : entries) ids.push_back(entry.id);
  return ids;
}

TEST(LogRing, AFrontCatchesUpFromTheLastIdItShowed) {
  LogRing ring(3);
  // A fixed Unix time keeps Line's timestamp prefix predictable.
  const BeijingTime t = UnixToBeijing(1'700'000'000);
  EXPECT_TRUE(ring.After(0).empty());
  const LogEntry first = ring.Append(t, "[魔卡]一");
  EXPECT_EQ(first.id, 1u);
  EXPECT_EQ(first.Line(), "2023/11/15 06:13:20 [魔卡]一");
  ring.Append(t, "二");
  ring.Append(t, "三");
  EXPECT_EQ(Ids(ring.After(0)), (std::vector<std::uint64_t>{1, 2, 3}));
  EXPECT_EQ(Ids(ring.After(2)), (std::vector<std::uint64_t>{3}));
  EXPECT_TRUE(ring.After(3).empty());
  // An id past the newest entry yields nothing.
  EXPECT_TRUE(ring.After(99).empty());
  // Past its capacity the oldest go; a front further behind gets what is kept.
  ring.Append(t, "四");
  ring.Append(t, "五");
  // With capacity 3, after five appends ids 1 and 2 are gone, so After(0) and After(1) both start
  // at 3.
  EXPECT_EQ(Ids(ring.After(0)), (std::vector<std::uint64_t>{3, 4, 5}));
  EXPECT_EQ(Ids(ring.After(1)), (std::vector<std::uint64_t>{3, 4, 5}));
  EXPECT_EQ(Ids(ring.After(3)), (std::vector<std::uint64_t>{4, 5}));
  EXPECT_EQ(ring.After(4).front().text, "五");
}

}  // namespace
}  // namespace vandri
