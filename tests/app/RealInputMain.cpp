// The real-input suite: the built program under an X server, driven by keys and clicks that the
// X server delivers, against the practice server as a process of its own.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "app/main/AppFont.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    std::puts("no X display: the real-input suite needs one (scripts/test starts Xvfb)");
    return 77;
  }
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  // Captions are found on the screen as the program's own font draws them.
  vandri::app::ApplyProgramFont(app);
  return RUN_ALL_TESTS();
}
