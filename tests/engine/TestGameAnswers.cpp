#include <gtest/gtest.h>

#include "engine/StepEngine.h"

namespace vandri::test {
namespace {

class GameAnswers : public StepHarness {};

TEST_F(GameAnswers, ANicknameWithABareAmpersandIsShownWhole) {
  server->WithWorld(
      [](sim::World& w) { return w.FindAccount("10001")->nick = "Tom&Jerry魔卡", 0; });
  RunStep([](StepEngine& e) { EXPECT_EQ(e.Tables().player.UserNick, "Tom&Jerry魔卡"); });
}

}  // namespace
}  // namespace vandri::test
