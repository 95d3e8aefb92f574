/*
 * Runs the built vandri-sim with --version and expects exit status 0 and exactly one line giving
 * its name and the project version.
 */
#include <gtest/gtest.h>

#include "support/ProgramRun.h"

namespace vandri::test {
namespace {

TEST(SimProgram, TellsItsVersion) {
  const ProgramRun run = RunProgram(std::string(VANDRI_SIM_PATH) + " --version");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, std::string("vandri-sim ") + VANDRI_PROJECT_VERSION + "\n");
}

}  // namespace
}  // namespace vandri::test
