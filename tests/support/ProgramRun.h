#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace vandri::test {

// A program run to its end by the shell: what it wrote to standard output and standard error,
// together, and its exit status (-1 when it did not exit by itself).
struct ProgramRun {
  std::string output;
  int status = -1;
};

inline ProgramRun RunProgram(const std::string& commandLine) {
  ProgramRun run;
  FILE* program = popen((commandLine + " 2>&1 </dev/null").c_str(), "r");
  if (program == nullptr) return run;
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, program)) > 0;)
    run.output.append(buffer, n);
  const int ended = pclose(program);
  if (ended != -1 && WIFEXITED(ended)) run.status = WEXITSTATUS(ended);
  return run;
}

}  // namespace vandri::test
