#include "app/main/Program.h"
#include "core/session/FileLimit.h"
#include "core/session/LargeBlocks.h"

int main(int argc, char** argv) {
  // Every account signed in holds its files and its requests' sockets.
  vandri::RaiseFileLimit();
  vandri::KeepLargeBlocksApart();
  return vandri::app::RunProgram(argc, argv);
}
