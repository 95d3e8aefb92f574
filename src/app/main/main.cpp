#include "app/main/Program.h"
#include "core/session/FileLimit.h"

int main(int argc, char** argv) {
  // Every account signed in holds its files and its requests' sockets.
  vandri::RaiseFileLimit();
  return vandri::app::RunProgram(argc, argv);
}
