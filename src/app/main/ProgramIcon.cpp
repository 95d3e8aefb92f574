#include "app/main/ProgramIcon.h"

// The pictures live in a static library, where nothing else would pull them into the program.
static void InitIconResources() {
  Q_INIT_RESOURCE(vandri);
}

namespace vandri::app {

QIcon ProgramIcon() {
  InitIconResources();
  QIcon icon;
  for (int size : {16, 32, 48, 64, 256}) icon.addFile(QString(":/vandri/vandri-%1.png").arg(size));
  return icon;
}

}  // namespace vandri::app
