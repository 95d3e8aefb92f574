// The window's tests need one QApplication for the whole run, made before any test.
#include <gtest/gtest.h>

#include <QApplication>

#include "app/AppFont.h"
#include "app/ProgramIcon.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Desktop notifications are the second route of a balloon; without a session bus the route
  // is the window, the same on every machine.
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vandri-test-bus");
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  QApplication::setWindowIcon(vandri::app::ProgramIcon());
  vandri::app::ApplyProgramFont(app);
  return RUN_ALL_TESTS();
}
