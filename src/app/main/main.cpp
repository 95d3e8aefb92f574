#include "app/main/Program.h"

int main(int argc, char** argv) {
  return vandri::app::RunProgram(argc, argv);
}
