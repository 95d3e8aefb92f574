// The window's benchmarks need one QApplication for the run, offscreen unless told otherwise,
// with the program's own font.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "app/main/AppFont.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  vandri::app::ApplyProgramFont(app);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
