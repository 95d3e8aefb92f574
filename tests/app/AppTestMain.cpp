// The window's tests need one QApplication for the whole run, made before any test.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>

#include "app/main/AppFont.h"
#include "app/main/ProgramIcon.h"
#include "app/main/QtTranslations.h"

namespace {
constexpr int kSkipped = 77;  // ctest's SKIP_RETURN_CODE of app.x11
}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // The desktop tests want an X server; without one they are skipped, not failed (scripts/test
  // starts one).
  if (qgetenv("QT_QPA_PLATFORM") == "xcb" && qgetenv("DISPLAY").isEmpty()) {
    std::fprintf(stderr, "no X display: the desktop tests are skipped\n");
    return kSkipped;
  }
  // Desktop notifications are the second route of a balloon; without a session bus the route
  // is the window, the same on every machine.
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vandri-test-bus");
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  QApplication::setWindowIcon(vandri::app::ProgramIcon());
  vandri::app::ApplyProgramFont(app);
  vandri::app::InstallQtTranslations(app);
  return RUN_ALL_TESTS();
}
